/*
 * Builds and caches the list of properties that travel for each class; skipping one moves the
 * indices of those after it.
 */
#include "engine/net/ReplicationLayouts.h"

#include "engine/actor/Actor.h"

const std::vector<const FProperty*>& FReplicationLayouts::Get(const AActor& Actor)
{
	const auto Found = Layouts.find(Actor.GetClass());
	if (Found != Layouts.end())
	{
		return Found->second;
	}
	TArray<FLifetimeProperty> Lifetime;
	Actor.GetLifetimeReplicatedProps(Lifetime);
	std::vector<const FProperty*> Layout;
	for (const FLifetimeProperty& Entry : Lifetime)
	{
		if (!Entry.Property->GetType()->NetSerialize || !Entry.Property->GetType()->NetDeserialize)
		{
			Log.Warning("{}: {} is listed for replication but its type never travels; skipped",
				Actor.GetClass()->GetName(), Entry.Property->GetFName().ToString());
			continue;
		}
		Layout.push_back(Entry.Property);
	}
	// References to an unordered_map's values survive its growth, so callers may keep the returned
	// list.
	return Layouts.emplace(Actor.GetClass(), std::move(Layout)).first->second;
}
