#pragma once

#include "game/OrvalisPawn.h"

// The players' camera. It replicates, so that a client holds a copy of his own pawn to look through and to move,
// whose moves reach the server through the pawn's server calls.
class ABP_OrvalisPawn : public AOrvalisPawn
{
	DECLARE_CLASS(ABP_OrvalisPawn, AOrvalisPawn)
public:
	ABP_OrvalisPawn();
};
