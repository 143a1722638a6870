// The key decoder's fuzz corpus, replayed as regression cases.
#define LLVMFuzzerTestOneInput ReplayKeyDecoderInput
#include "tests/fuzz/key_decoder_fuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "tests/fuzz/FuzzCorpusReplay.h"

TEST(FuzzCorpusTest, KeyDecoder) { EXPECT_GE(ReplayFuzzCorpus("key_decoder", ReplayKeyDecoderInput), 20); }
