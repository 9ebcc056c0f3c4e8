/*
 * Keeps one texture object per registered path and hands out pointers that the registry owns. Add
 * works until the first Find, which closes the registry for good; a mutex guards both the map and
 * that flag.
 */
#include "engine/object/TextureAsset.h"

#include "engine/object/ClassBuilder.h"

IMPLEMENT_CLASS(UTexture2D, "/Script/Engine")

void UTexture2D::DescribeClass(TClassBuilder<UTexture2D>&) {}

FTextureRegistry& FTextureRegistry::Get()
{
	static FTextureRegistry Registry;
	return Registry;
}

bool FTextureRegistry::Add(const FString& ObjectPath)
{
	FString Package, Object;
	if (!IsWellFormedObjectPath(ObjectPath) || !ObjectPath.Split(".", &Package, &Object))
	{
		return false;
	}
	std::lock_guard Guard(Lock);
	if (bClosed)
	{
		return false;
	}
	// Inserts an empty slot first, so a duplicate path is refused before a texture is created.
	auto [It, bAdded] = Textures.try_emplace(ObjectPath);
	if (!bAdded)
	{
		return false;
	}
	It->second = std::make_unique<UTexture2D>();
	It->second->InitializeObject(UTexture2D::StaticClass(), FName(Object), nullptr, nullptr, 0);
	It->second->ObjectPath = ObjectPath;
	return true;
}

UTexture2D* FTextureRegistry::Find(const FString& ObjectPath) const
{
	std::lock_guard Guard(Lock);
	// Set before the search, so a lookup that finds nothing closes the registry too.
	bClosed = true;
	const auto It = Textures.find(ObjectPath);
	return It != Textures.end() ? It->second.get() : nullptr;
}

int32 FTextureRegistry::Num() const
{
	std::lock_guard Guard(Lock);
	return static_cast<int32>(Textures.size());
}

// "/Game/A.B" splits into "/Game/A" and "B" and passes; "/.B" fails on package length, and
// "/Game/.B" because its package ends with a slash.
bool IsWellFormedObjectPath(const FString& ObjectPath)
{
	FString Package, Object;
	return ObjectPath.StartsWith("/") && ObjectPath.Split(".", &Package, &Object) && Package.Len() > 1 &&
		!Package.EndsWith("/") && !Object.IsEmpty() && !Object.Contains(".") && !Object.Contains("/");
}

UTexture2D* FindOrLoadTexture(const FString& ObjectPath)
{
	return FTextureRegistry::Get().Find(ObjectPath);
}
