/*
 * Five texts filled by the constructor, with the static members that registration and reflection
 * use to find and describe the type.
 */
#pragma once

#include "engine/core/Text.h"
#include "engine/object/ConvertedContentRegistry.h"
#include "engine/object/StructBuilder.h"

// The names of the five phases as the HUD shows them.
struct FStateName
{
	static constexpr const char* PackageName = "/Game/Widgets/HUD/Blueprints/StateName";
	static constexpr const char* TypeName = "StateName";
	static UScriptStruct* StaticStruct();
	static void DescribeStruct(TStructBuilder<FStateName>& Struct);
	static void GetDependencies(TArray<FBlueprintDependencyData>& OutDependencies);

	FStateName();

	// Phase n of the game state is PhaseNName, counted from 1; HudText::PhaseName relies on that
	// when it maps a phase number to a field.
	FText Phase1Name;
	FText Phase2Name;
	FText Phase3Name;
	FText Phase4Name;
	FText Phase5Name;
};
