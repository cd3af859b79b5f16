#pragma once
// The box of View > the decibel view's floor: the floors from -60 dB to -320 dB in a list, the
// scale that the one chosen gives drawn beside it, and OK and cancel.

#include "framework/core/types.h"

class CWnd;

// Asks for the floor, starting at dFloorDb; TRUE with the one chosen in dFloorDb, FALSE (and
// dFloorDb as it was) when the person cancels.
BOOL ChoosePowerDbFloor(CWnd* pOwner, double& dFloorDb);
