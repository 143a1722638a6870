// The tests play in folders of their own: a KEYDASH_DIR in the developer's
// environment (his club's folder) must not send their games there, nor the
// real programs they start.  Tests of the variable set it in a child.

#include <cstdlib>

namespace {

const bool GameFolderCleared = (unsetenv("KEYDASH_DIR"), true);

}  // namespace
