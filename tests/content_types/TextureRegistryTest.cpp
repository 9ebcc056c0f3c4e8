/*
 * Pins down how textures are registered and looked up by a path of the form package, dot, object
 * name. Add accepts a well-formed path once, and the first Find closes the registry, so
 * registration has to be finished before any lookup. FindOrLoadTexture answers from the shared
 * registry that FTextureRegistry::Get returns, while the other tests build local registries to
 * start from an empty, open one.
 */
#include "engine/object/TextureAsset.h"

#include <gtest/gtest.h>

TEST(TextureRegistry, TheContentsDefaultTexturesAreFoundByPath)
{
	const char* const Paths[] = {"/Game/Widgets/Assets/Timer/T_Circle_6_1.T_Circle_6_1",
		"/Game/Widgets/Assets/Timer/T_Circle_6_2.T_Circle_6_2", "/Game/Widgets/Assets/Timer/T_Circle_6_3.T_Circle_6_3",
		"/Game/Widgets/Assets/Timer/T_Circle_6_4.T_Circle_6_4", "/Game/Widgets/Assets/Timer/T_Circle_6_5.T_Circle_6_5",
		"/Game/Art/LoadingScreen/LadebildschirmImage.LadebildschirmImage"};
	for (const char* Path : Paths)
	{
		UTexture2D* Texture = FindOrLoadTexture(Path);
		ASSERT_NE(Texture, nullptr) << Path;
		EXPECT_EQ(Texture->GetPathName(), Path);
		EXPECT_TRUE(Texture->IsA<UTexture2D>());
		EXPECT_EQ(Texture->GetMachine(), nullptr) << "textures belong to no machine";
		EXPECT_EQ(FindOrLoadTexture(Path), Texture) << "one object per path";
	}
	EXPECT_EQ(FindOrLoadTexture(Paths[0])->GetName(), "T_Circle_6_1");
	EXPECT_EQ(UTexture2D::StaticClass()->GetPathName(), "/Script/Engine.Texture2D");
}

TEST(TextureRegistry, APathNobodyRegisteredFindsNothing)
{
	// The near misses are a number that was not registered, a package without its object name, and
	// a registered path in lower case, which shows that lookup is case-sensitive.
	for (const char* Path :
		{"/Game/Widgets/Assets/Timer/T_Circle_6_6.T_Circle_6_6", "/Game/Widgets/Assets/Timer/T_Circle_6_1",
			"/game/widgets/assets/timer/t_circle_6_1.t_circle_6_1", "", "."})
	{
		EXPECT_EQ(FindOrLoadTexture(Path), nullptr) << Path;
	}
}

TEST(TextureRegistry, RefusesMalformedPaths)
{
	for (const char* Path : {"", "T_Circle.T_Circle", "/Game/T_Circle", "/Game/T_Circle.", "/.T_Circle",
			 "/Game/.T_Circle", "/Game/T.Circle.Extra", "/Game/T_Circle.Sub/Object"})
	{
		// A new registry for each path makes the count of zero speak for that path alone.
		FTextureRegistry Registry;
		EXPECT_FALSE(Registry.Add(Path)) << Path;
		EXPECT_EQ(Registry.Num(), 0) << Path;
	}
	FTextureRegistry Registry;
	EXPECT_TRUE(Registry.Add("/Game/T_Circle.T_Circle"));
}

TEST(TextureRegistry, KeepsTheFirstTextureOfAPath)
{
	FTextureRegistry Registry;
	ASSERT_TRUE(Registry.Add("/Game/A/T_One.T_One"));
	EXPECT_FALSE(Registry.Add("/Game/A/T_One.T_One"));
	ASSERT_TRUE(Registry.Add("/Game/B/T_One.T_One")) << "same object name in another package";
	EXPECT_EQ(Registry.Num(), 2);
	EXPECT_NE(Registry.Find("/Game/A/T_One.T_One"), Registry.Find("/Game/B/T_One.T_One"));
}

TEST(TextureRegistry, TheFirstLookupClosesIt)
{
	FTextureRegistry Registry;
	ASSERT_TRUE(Registry.Add("/Game/A/T_One.T_One"));
	UTexture2D* One = Registry.Find("/Game/A/T_One.T_One");
	ASSERT_NE(One, nullptr);
	EXPECT_FALSE(Registry.Add("/Game/A/T_Two.T_Two"));
	// The refused Add left nothing behind, and the texture found earlier keeps its address.
	EXPECT_EQ(Registry.Find("/Game/A/T_Two.T_Two"), nullptr);
	EXPECT_EQ(Registry.Find("/Game/A/T_One.T_One"), One);

	// This lookup closes the shared registry, so the refusal below does not depend on which tests
	// ran before.
	ASSERT_NE(FindOrLoadTexture("/Game/Art/LoadingScreen/LadebildschirmImage.LadebildschirmImage"), nullptr);
	EXPECT_FALSE(FTextureRegistry::Get().Add("/Game/Late/T_Late.T_Late"))
		<< "the content's registry is closed once read";
	EXPECT_EQ(FindOrLoadTexture("/Game/Late/T_Late.T_Late"), nullptr);
}
