#pragma once
// The code types stored in the show tables as small integers. Their texts, lists and
// properties live with the show model (model/CodeTables.h).

#include <cstdint>

using TMagType = std::uint8_t;        // 0..7, magazine type
using TMagTypeMix = std::uint8_t;     // 8..18, classification of all magazine types of a show
using TSlideFormat = std::uint8_t;    // 0 landscape, 1 portrait, 2 square
using TProjectorType = std::uint8_t;  // 0, 1 MSC projectors; 2 digital P
using TMechFunction = std::uint8_t;   // 0..5
using TLightFunction = std::uint8_t;  // 0..7
using TAudioFunction = std::uint8_t;  // 0..15
using TAudioChannel = std::uint8_t;   // 0 track 1, 1 track 2, 2 both, 4 none
