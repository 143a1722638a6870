// The dump reader's fuzz corpus, replayed as regression cases.
#define LLVMFuzzerTestOneInput ReplayDumpReaderInput
#include "tests/fuzz/dump_reader_fuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "tests/fuzz/FuzzCorpusReplay.h"

TEST(FuzzCorpusTest, DumpReader) { EXPECT_GE(ReplayFuzzCorpus("dump_reader", ReplayDumpReaderInput), 10); }
