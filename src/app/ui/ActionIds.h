#pragma once
// The main window's action ids live in the core (app/ActionIds.h), so that the core's key and
// action-state tables name actions by id.
#include "app/ActionIds.h"
