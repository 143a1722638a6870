#pragma once
// Every sound of the game.  Each takes the sound switch and does nothing at
// all when it is false; each leaves the speaker off.

#include <cstdint>
#include <string_view>

extern const std::string_view OpeningTune;
extern const std::string_view Fanfare400;
extern const std::string_view Fanfare370;
extern const std::string_view Fanfare340;
extern const std::string_view Fanfare310;
extern const std::string_view Fanfare280;
extern const std::string_view Fanfare250;

void CountdownBeep(bool sound);   // 2048 for 2 ticks
void GoBeep(bool sound);          // 1024 for 8 ticks
void MissBeep(bool sound);        // 1024 for 2 ticks
void EndWarble(bool sound);       // 4 x (1024, 2048) a tick each
void RecordWarble(bool sound);    // 4 x (1024, 2048, 1024, 2 ticks silence)
void PlayOpeningTune(bool sound);
// The fanfare of the score's rank band (250 and above), or nothing.
void PlayRankFanfare(bool sound, int16_t score);
