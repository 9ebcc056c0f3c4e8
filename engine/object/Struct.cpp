/*
 * Collects or searches fields along the chain of base structs; returned pointers stay owned by the
 * struct that declares them.
 */
#include "engine/object/Struct.h"

std::vector<const FProperty*> UStruct::GetAllProperties() const
{
	std::vector<const FProperty*> Out = SuperStruct ? SuperStruct->GetAllProperties() : std::vector<const FProperty*>{};
	for (const auto& Property : Properties)
	{
		Out.push_back(Property.get());
	}
	return Out;
}

// Searches from the most derived struct upward, so a field hides a base field of the same name.
const FProperty* UStruct::FindPropertyByName(FName PropertyName) const
{
	for (const UStruct* S = this; S; S = S->SuperStruct)
	{
		for (const auto& Property : S->Properties)
		{
			if (Property->GetFName() == PropertyName)
			{
				return Property.get();
			}
		}
	}
	return nullptr;
}
