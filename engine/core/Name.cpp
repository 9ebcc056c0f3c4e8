#include "engine/core/Name.h"

#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace
{
// Looked up by view, so a name that exists already costs no allocation (spawning makes names by the thousand).
struct FTextHash
{
	using is_transparent = void;
	size_t operator()(std::string_view Text) const noexcept { return std::hash<std::string_view>()(Text); }
};

struct FNamePool
{
	std::mutex Lock;
	std::vector<std::string> Texts{"None"};
	std::unordered_map<std::string, uint32, FTextHash, std::equal_to<>> Indices{{"None", 0}, {"", 0}};
};

FNamePool& Pool()
{
	static FNamePool Instance;
	return Instance;
}
}

FName::FName(const char* Text)
{
	if (!Text || !*Text)
	{
		return;
	}
	FNamePool& P = Pool();
	std::lock_guard Guard(P.Lock);
	const std::string_view View(Text);
	if (const auto Found = P.Indices.find(View); Found != P.Indices.end())
	{
		Index = Found->second;
		return;
	}
	Index = static_cast<uint32>(P.Texts.size());
	P.Texts.emplace_back(View);
	P.Indices.emplace(P.Texts.back(), Index);
}

FString FName::ToString() const
{
	FNamePool& P = Pool();
	std::lock_guard Guard(P.Lock);
	return FString(P.Texts[Index]);
}

FName::FName(const char* Text, EFindName FindType)
{
	if (FindType == FNAME_Add)
	{
		*this = FName(Text);
		return;
	}
	if (!Text)
	{
		return;
	}
	FNamePool& P = Pool();
	std::lock_guard Guard(P.Lock);
	if (const auto Found = P.Indices.find(Text); Found != P.Indices.end())
	{
		Index = Found->second;
	}
}
