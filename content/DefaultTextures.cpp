#include "engine/core/Check.h"
#include "engine/object/TextureAsset.h"

namespace
{
// The textures that the HUD's converted records name as their defaults.
bool RegisterDefaultTextures()
{
	const char* const Paths[] = {
		"/Game/Widgets/Assets/Timer/T_Circle_6_1.T_Circle_6_1",
		"/Game/Widgets/Assets/Timer/T_Circle_6_2.T_Circle_6_2",
		"/Game/Widgets/Assets/Timer/T_Circle_6_3.T_Circle_6_3",
		"/Game/Widgets/Assets/Timer/T_Circle_6_4.T_Circle_6_4",
		"/Game/Widgets/Assets/Timer/T_Circle_6_5.T_Circle_6_5",
		"/Game/Art/LoadingScreen/LadebildschirmImage.LadebildschirmImage",
	};
	for (const char* Path : Paths)
	{
		// Only a lookup made during load could close the registry first; that is a fault of the program.
		ENGINE_CHECK(FTextureRegistry::Get().Add(Path));
	}
	return true;
}

const bool bRegisteredAtLoad = RegisterDefaultTextures();
}
