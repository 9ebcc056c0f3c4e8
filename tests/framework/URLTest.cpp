/*
 * Parses travel addresses and checks that host, port and options come apart, with IPv6 hosts
 * losing their brackets.
 */
#include "engine/framework/MapRegistry.h"

#include <gtest/gtest.h>

TEST(URLTest, HostAndPortComeApartForNamesAndBracketedIPv6)
{
	struct FCase
	{
		const char* Text;
		const char* Host;
		int32 Port;
	};
	// An address without a port gives 0; the last group of "[fe80::2]" must not be taken for one.
	const FCase Cases[] = {
		{"127.0.0.1:7001?listen", "127.0.0.1", 7001},
		{"example.org?listen", "example.org", 0},
		{"[::1]:7002?listen", "::1", 7002},
		{"[fe80::2]?listen", "fe80::2", 0},
	};
	for (const FCase& Case : Cases)
	{
		const FURL Url = FURL::Parse(Case.Text);
		EXPECT_EQ(Url.Host, FString(Case.Host)) << Case.Text;
		EXPECT_EQ(Url.Port, Case.Port) << Case.Text;
		EXPECT_TRUE(Url.HasOption("listen")) << Case.Text;
	}
}
