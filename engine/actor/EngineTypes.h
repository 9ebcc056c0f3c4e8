/*
 * Holds the small value types that actors and components share: network roles and modes,
 * attachment rules, spawn options, input events and travel kinds. Attaching and detaching take a
 * separate rule for location, rotation and scale, so a caller can mix them or pass a ready preset.
 * The spawn options leave owner and instigator null unless the caller sets them.
 */
#pragma once

#include "engine/core/CoreTypes.h"
#include "engine/core/Name.h"
#include "engine/world/collision/CollisionTypes.h"

class AActor;
class APawn;

enum ENetRole : uint8
{
	ROLE_None,
	ROLE_SimulatedProxy,
	ROLE_AutonomousProxy,
	ROLE_Authority,
};

enum ENetMode : uint8
{
	NM_Standalone,
	NM_DedicatedServer,
	NM_ListenServer,
	NM_Client,
};

enum class ETeleportType : uint8
{
	None,
	TeleportPhysics,
	ResetPhysics
};

// KeepRelative leaves the relative value as it is, KeepWorld recomputes it so that the world value
// stays, and SnapToTarget resets it to zero, or to one for scale.
enum class EAttachmentRule : uint8
{
	KeepRelative,
	KeepWorld,
	SnapToTarget
};
// Detaching leaves no target to snap to, so two rules are enough.
enum class EDetachmentRule : uint8
{
	KeepRelative,
	KeepWorld
};

struct FAttachmentTransformRules
{
	EAttachmentRule LocationRule;
	EAttachmentRule RotationRule;
	EAttachmentRule ScaleRule;
	bool bWeldSimulatedBodies;

	static const FAttachmentTransformRules KeepRelativeTransform;
	static const FAttachmentTransformRules KeepWorldTransform;
	static const FAttachmentTransformRules SnapToTargetNotIncludingScale;
	static const FAttachmentTransformRules SnapToTargetIncludingScale;
};

struct FDetachmentTransformRules
{
	EDetachmentRule LocationRule;
	EDetachmentRule RotationRule;
	EDetachmentRule ScaleRule;
	bool bCallModify;

	static const FDetachmentTransformRules KeepRelativeTransform;
	static const FDetachmentTransformRules KeepWorldTransform;
};

enum class ESpawnActorCollisionHandlingMethod : uint8
{
	Undefined,
	AlwaysSpawn
};

struct FActorSpawnParameters
{
	FName Name;
	AActor* Owner = nullptr;
	APawn* Instigator = nullptr;
	ESpawnActorCollisionHandlingMethod SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::Undefined;
	// Engine use: the actor is a client's copy of a server actor.
	bool bRemoteOwned = false;
	// Engine use: the caller fills the actor in first and then calls DispatchBeginPlay itself.
	bool bDeferBeginPlay = false;
};

enum EInputEvent : uint8
{
	IE_Pressed,
	IE_Released,
	IE_Repeat,
	IE_DoubleClick,
	IE_Axis
};

enum ETravelType : uint8
{
	TRAVEL_Absolute,
	TRAVEL_Partial,
	TRAVEL_Relative
};
