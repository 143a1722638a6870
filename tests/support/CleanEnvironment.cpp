// The tests play in folders of their own: a KEYDASH_DIR in the developer's
// environment (his club's folder) must not send their games there, nor the
// real programs they start.  Tests of the variable set it in a child.
// Nor may an ssh session of his silence their games' sound (a game over
// ssh plays none unless KEYDASH_SOUND=on), nor his NO_COLOR turn their
// screens monochrome: the tests of those set the variables themselves.

#include <cstdlib>

namespace {

const bool GameFolderCleared = (unsetenv("KEYDASH_DIR"), true);
const bool NoColourCleared = (unsetenv("NO_COLOR"), true);
const bool SshSessionCleared = (unsetenv("SSH_CONNECTION"), unsetenv("SSH_TTY"), unsetenv("KEYDASH_SOUND"), true);

}  // namespace
