// The member record decoder's fuzz corpus, replayed as regression cases.
#define LLVMFuzzerTestOneInput ReplayMemberRecordInput
#include "tests/fuzz/member_record_fuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "tests/fuzz/FuzzCorpusReplay.h"

TEST(FuzzCorpusTest, MemberRecord) { EXPECT_GE(ReplayFuzzCorpus("member_record", ReplayMemberRecordInput), 5); }
