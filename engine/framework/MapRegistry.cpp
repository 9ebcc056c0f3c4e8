/*
 * Keeps the list of known maps behind a lock and takes travel addresses apart. Maps are added by
 * Register and looked up by full path or short name. Parse turns text into a map or a host with a
 * port, plus options that HasOption tests.
 */
#include "engine/framework/MapRegistry.h"

#include <algorithm>
#include <cstdlib>

FString FMapDefinition::GetShortName() const
{
	const int32 Slash = [&] {
		int32 Last = INDEX_NONE;
		for (int32 I = PackagePath.Find("/"); I != INDEX_NONE; I = PackagePath.Find("/", I + 1))
		{
			Last = I;
		}
		return Last;
	}();
	// In "/Game/Maps/LevelGeneration" the last slash is at 10, so the name starts at 11. A path
	// without a slash is its own short name.
	return Slash == INDEX_NONE ? PackagePath : PackagePath.Mid(Slash + 1);
}

FMapRegistry& FMapRegistry::Get()
{
	// Built on first call, so maps can be registered during static initialisation in any order.
	static FMapRegistry Registry;
	return Registry;
}

void FMapRegistry::Register(FMapDefinition Map)
{
	std::lock_guard Guard(Lock);
	Maps.push_back(std::move(Map));
}

std::optional<FMapDefinition> FMapRegistry::Find(const FString& PathOrName) const
{
	std::lock_guard Guard(Lock);
	for (const FMapDefinition& Map : Maps)
	{
		if (Map.PackagePath == PathOrName || Map.GetShortName() == PathOrName)
		{
			// Returned as a copy, which stays usable after the lock is released. If two maps
			// match, the one registered first wins.
			return Map;
		}
	}
	return std::nullopt;
}

FURL FURL::Parse(const FString& Text)
{
	FURL Url;
	std::vector<FString> Parts;
	Text.ParseIntoArray(Parts, "?", false);
	const FString Address = Parts.empty() ? FString() : Parts[0];
	for (size_t I = 1; I < Parts.size(); ++I)
	{
		if (!Parts[I].IsEmpty())
		{
			Url.Options.push_back(Parts[I]);
		}
	}
	// A leading slash means a map on this machine, so Host stays empty.
	if (Address.StartsWith("/"))
	{
		Url.Map = Address;
		return Url;
	}
	FString HostPart = Address;
	FString MapPart;
	if (Address.Split("/", &HostPart, &MapPart))
	{
		Url.Map = "/" + MapPart;
	}
	FString PortText;
	// "[::1]:7777": an IPv6 address keeps its colons inside the brackets.
	if (HostPart.StartsWith("["))
	{
		FString Inner;
		// "[::1]:7777" splits into "[::1" and ":7777"; dropping the first character of each leaves
		// the host and the port text.
		HostPart.Split("]", &Inner, &PortText);
		Url.Host = Inner.Mid(1);
		PortText = PortText.StartsWith(":") ? PortText.Mid(1) : FString();
		const long Port = std::strtol(*PortText, nullptr, 10);
		Url.Port = Port > 0 && Port < 65536 ? static_cast<int32>(Port) : 0;
	}
	else if (HostPart.Split(":", &Url.Host, &PortText))
	{
		const long Port = std::strtol(*PortText, nullptr, 10);
		// Text that is no number, or a port outside 1 to 65535, becomes 0 and so means the default
		// port.
		Url.Port = Port > 0 && Port < 65536 ? static_cast<int32>(Port) : 0;
	}
	else
	{
		Url.Host = HostPart;
	}
	return Url;
}

bool FURL::HasOption(const FString& Option) const
{
	// "listen" matches "listen" and "listen=1", but not "listener".
	return std::any_of(
		Options.begin(), Options.end(), [&](const FString& O) { return O == Option || O.StartsWith(Option + "="); });
}
