/*
 * Builds the planet's two meshes in code and gives them to the components of each planet. Both are
 * made on first use and then shared by all planets, so a change to one would show on every planet.
 */
#include "content/BP_Planet.h"

#include "engine/object/ClassBuilder.h"

IMPLEMENT_CLASS(ABP_Planet, "/Game/Blueprints")

namespace
{
constexpr float PlanetRadius = 100.0f;
constexpr float SocketDistance = 150.0f;
constexpr float AtmosphereRadius = 300.0f;

// The three slots sit on a ring around the equator, outside the solid sphere and inside the atmosphere.
UStaticMesh MakePlanetMesh()
{
	UStaticMesh Mesh;
	Mesh.Name = "SM_Planet";
	Mesh.CollisionSphereRadius = PlanetRadius;
	const char* const SlotNames[] = {"Struct1", "Struct2", "Struct3"};
	for (int32 Slot = 0; Slot < 3; ++Slot)
	{
		// The slots lie at 0, 120 and 240 degrees, each turned to face outward. Struct2 sits at
		// about (-75, 130, 0).
		const float Yaw = 120.0f * static_cast<float>(Slot);
		const FRotator Facing(0.0f, Yaw, 0.0f);
		Mesh.Sockets.Add(FMeshSocket{FName(SlotNames[Slot]), FTransform(Facing, Facing.GetAxisX() * SocketDistance)});
	}
	return Mesh;
}

UStaticMesh MakeAtmosphereMesh()
{
	UStaticMesh Mesh;
	Mesh.Name = "SM_Atmosphere";
	Mesh.CollisionSphereRadius = AtmosphereRadius;
	return Mesh;
}
}

void ABP_Planet::DescribeClass(TClassBuilder<ABP_Planet>&) {}

const UStaticMesh& ABP_Planet::PlanetMesh()
{
	// A static lives until the program ends, so the pointers the components hold stay valid.
	static const UStaticMesh Mesh = MakePlanetMesh();
	return Mesh;
}

const UStaticMesh& ABP_Planet::AtmosphereMesh()
{
	static const UStaticMesh Mesh = MakeAtmosphereMesh();
	return Mesh;
}

ABP_Planet::ABP_Planet()
{
	Mesh->SetStaticMesh(&PlanetMesh());
	Atmosphere->SetStaticMesh(&AtmosphereMesh());
}
