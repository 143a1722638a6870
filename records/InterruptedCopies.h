#pragma once
// The copies into place that a run ended in the middle of.  In a folder
// with the sticky bit a file of the game that another member owns is
// replaced by copying its new file into it (platform/FileReplaceByCopy.h);
// a run killed during that copy leaves the target cut or half new, and the
// marked new file beside it.  Every holder of the member file's lock
// finishes such a copy first, so that no reader ever finds the target half
// written.

// With the member file's lock just taken: finish the copy into keydash.mem,
// keydash.bak, keydash.tmp or keydash.rnk that a run left marked in its new
// file, if any.  A failure ends the program with the run-time error
// against that file.
void FinishInterruptedCopies();
