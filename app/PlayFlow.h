#pragma once
// The play flow: who plays, the games, the ranking.  Never returns.

[[noreturn]] void RunPlayFlow();
