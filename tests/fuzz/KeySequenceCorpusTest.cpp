// The key sequences' fuzz corpus, replayed as regression cases.
#define LLVMFuzzerTestOneInput ReplayKeySequenceInput
#include "tests/fuzz/key_sequence_fuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "tests/fuzz/FuzzCorpusReplay.h"

TEST(FuzzCorpusTest, KeySequence) { EXPECT_GE(ReplayFuzzCorpus("key_sequence", ReplayKeySequenceInput), 8); }
