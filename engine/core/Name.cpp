#include "engine/core/Name.h"

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
struct FNamePool
{
	std::mutex Lock;
	std::vector<std::string> Texts{"None"};
	std::unordered_map<std::string, uint32> Indices{{"None", 0}, {"", 0}};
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
	auto [It, bAdded] = P.Indices.try_emplace(Text, static_cast<uint32>(P.Texts.size()));
	if (bAdded)
	{
		P.Texts.emplace_back(Text);
	}
	Index = It->second;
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
