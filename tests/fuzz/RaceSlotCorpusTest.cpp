// The race file's slot decoder's fuzz corpus, replayed as regression cases.
#define LLVMFuzzerTestOneInput ReplayRaceSlotInput
#include "tests/fuzz/race_slot_fuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "tests/fuzz/FuzzCorpusReplay.h"

TEST(FuzzCorpusTest, RaceSlot) { EXPECT_GE(ReplayFuzzCorpus("race_slot", ReplayRaceSlotInput), 5); }
