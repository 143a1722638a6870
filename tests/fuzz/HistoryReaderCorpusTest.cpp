// The history reader's fuzz corpus, replayed as regression cases.
#define LLVMFuzzerTestOneInput ReplayHistoryReaderInput
#include "tests/fuzz/history_reader_fuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "tests/fuzz/FuzzCorpusReplay.h"

TEST(FuzzCorpusTest, HistoryReader) { EXPECT_GE(ReplayFuzzCorpus("history_reader", ReplayHistoryReaderInput), 8); }
