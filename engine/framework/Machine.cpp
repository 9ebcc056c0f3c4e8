#include "engine/framework/Machine.h"

#include "engine/object/Class.h"
#include "engine/object/Object.h"

FMachine::FMachine(std::string InName) : Name(std::move(InName)), Log(Name) {}

FMachine::~FMachine() = default;

FName FMachine::MakeUniqueObjectName(const UClass* Class)
{
	const int32 Number = NameCounters[Class]++;
	return FName(*(Class->GetName() + "_" + FString::FromInt(Number)));
}
