#pragma once
// The game's word table lives with the records (records/WordTable.h), so
// that keydash-stats names the words a practice minute draws.
#include "records/WordTable.h"
