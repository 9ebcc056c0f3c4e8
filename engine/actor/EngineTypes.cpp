/*
 * Defines the shared attachment and detachment presets. Each lists its rules in the order
 * location, rotation, scale, followed by the struct's flag.
 */
#include "engine/actor/EngineTypes.h"

const FAttachmentTransformRules FAttachmentTransformRules::KeepRelativeTransform{
	EAttachmentRule::KeepRelative, EAttachmentRule::KeepRelative, EAttachmentRule::KeepRelative, false};
const FAttachmentTransformRules FAttachmentTransformRules::KeepWorldTransform{
	EAttachmentRule::KeepWorld, EAttachmentRule::KeepWorld, EAttachmentRule::KeepWorld, false};
// Scale keeps its world value here: attached to a parent scaled by 2, a component of world scale 1
// ends with a relative scale of 0.5, so it does not grow.
const FAttachmentTransformRules FAttachmentTransformRules::SnapToTargetNotIncludingScale{
	EAttachmentRule::SnapToTarget, EAttachmentRule::SnapToTarget, EAttachmentRule::KeepWorld, false};
const FAttachmentTransformRules FAttachmentTransformRules::SnapToTargetIncludingScale{
	EAttachmentRule::SnapToTarget, EAttachmentRule::SnapToTarget, EAttachmentRule::SnapToTarget, false};
const FDetachmentTransformRules FDetachmentTransformRules::KeepRelativeTransform{
	EDetachmentRule::KeepRelative, EDetachmentRule::KeepRelative, EDetachmentRule::KeepRelative, true};
const FDetachmentTransformRules FDetachmentTransformRules::KeepWorldTransform{
	EDetachmentRule::KeepWorld, EDetachmentRule::KeepWorld, EDetachmentRule::KeepWorld, true};
