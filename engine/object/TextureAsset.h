#pragma once

#include "engine/object/Object.h"

#include <memory>
#include <mutex>
#include <unordered_map>

// A texture of the content. Only its identity and path matter here: images are drawn by content outside the engine.
// Textures belong to no machine; they are constant and every machine of the process shares them.
class UTexture2D : public UObject
{
	DECLARE_CLASS(UTexture2D, UObject)
public:
	// "/Game/Widgets/Assets/Timer/T_Circle_6_1.T_Circle_6_1"
	const FString& GetPathName() const { return ObjectPath; }

private:
	friend class FTextureRegistry;
	FString ObjectPath;
};

// The content's textures by object path ("Package.Object"). Content fills the one registry of the process at load;
// the first lookup closes it, so every machine reads the same set and none can change it afterwards.
class FTextureRegistry
{
public:
	static FTextureRegistry& Get();

	FTextureRegistry() = default;
	FTextureRegistry(const FTextureRegistry&) = delete;
	FTextureRegistry& operator=(const FTextureRegistry&) = delete;

	// False for a malformed path, a path already present or a registry already read from.
	bool Add(const FString& ObjectPath);
	// Null for a path nobody registered.
	UTexture2D* Find(const FString& ObjectPath) const;
	int32 Num() const;

private:
	mutable std::mutex Lock;
	mutable bool bClosed = false;
	std::unordered_map<FString, std::unique_ptr<UTexture2D>> Textures;
};

// A path of the form "/Folder/Package.Object": a package starting with "/", one dot, an object name.
bool IsWellFormedObjectPath(const FString& ObjectPath);

// The texture at this path in the content; null, with nothing reported, when the content has none there.
UTexture2D* FindOrLoadTexture(const FString& ObjectPath);
