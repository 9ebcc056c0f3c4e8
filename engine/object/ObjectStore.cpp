#include "engine/object/ObjectStore.h"

#include "engine/object/Object.h"

#include <algorithm>

FObjectStore::~FObjectStore()
{
	// Free in reverse order of creation, so outers outlive what they made.
	while (!Order.empty())
	{
		Order.pop_back();
	}
}

uint64 FObjectStore::Adopt(UObject* Object)
{
	const uint64 Serial = NextSerial++;
	Order.emplace_back(Object);
	Serials[Object] = Serial;
	if (Object->IsPendingKill())
	{
		bAnyMarked = true;
	}
	return Serial;
}

bool FObjectStore::IsAlive(const UObject* Object, uint64 Serial) const
{
	const auto It = Serials.find(Object);
	return It != Serials.end() && It->second == Serial;
}

void FObjectStore::ClearReferencesToDead(UObject* Object) const
{
	static const FShouldClearReference IsDead = [](const UObject* Referenced) { return Referenced->IsPendingKill(); };
	for (const FProperty* Property : Object->GetClass()->GetAllProperties())
	{
		if (Property->GetType()->ClearReferences)
		{
			Property->GetType()->ClearReferences(Property->GetValuePtr(Object), IsDead);
		}
	}
}

int32 FObjectStore::CollectGarbage()
{
	if (!bAnyMarked)
	{
		return 0;
	}
	bAnyMarked = false;
	const bool bAnyDead =
		std::any_of(Order.begin(), Order.end(), [](const auto& O) { return O && O->IsPendingKill(); });
	if (!bAnyDead)
	{
		return 0;
	}
	for (const auto& Object : Order)
	{
		if (Object && !Object->IsPendingKill())
		{
			ClearReferencesToDead(Object.get());
		}
	}
	int32 Freed = 0;
	std::vector<std::unique_ptr<UObject>> Dead;
	for (auto& Object : Order)
	{
		if (Object && Object->IsPendingKill())
		{
			Serials.erase(Object.get());
			Dead.push_back(std::move(Object));
			++Freed;
		}
	}
	std::erase_if(Order, [](const auto& O) { return !O; });
	Dead.clear();
	return Freed;
}
