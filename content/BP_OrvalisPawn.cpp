/*
 * Registers the pawn class and switches its replication on in the constructor.
 */
#include "content/BP_OrvalisPawn.h"

#include "engine/object/ClassBuilder.h"

IMPLEMENT_CLASS(ABP_OrvalisPawn, "/Game/Blueprints")

void ABP_OrvalisPawn::DescribeClass(TClassBuilder<ABP_OrvalisPawn>&) {}

ABP_OrvalisPawn::ABP_OrvalisPawn()
{
	SetReplicates(true);
}
