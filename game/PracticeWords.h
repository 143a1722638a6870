#pragma once
// The practice minute's words, drawn by its plan (history/figures/PracticePlan.h)
// with the game's generator.

#include "history/figures/PracticePlan.h"
#include "platform/ShortString.h"

// The plan the practice minute now played draws from (game/RandomWord.h
// draws from it between BeginPracticeWords and EndPracticeWords).
extern PracticePlan CurrentPractice;
extern bool PracticeWordsOn;
void BeginPracticeWords(const PracticePlan& plan);
void EndPracticeWords();
// One word drawn by CurrentPractice with the game's generator.
String16 PracticeWord();
