/*
 * Tests actors in a world through one small actor class, ABall, that counts its ticks and timer
 * calls and records who enters its larger sphere. The fixture creates a world on a machine, and
 * each test spawns balls, moves, attaches or destroys them, and reads the results from those
 * counters or from queries on the world. Most distances follow from two radii, 50 for the mesh and
 * 150 for the volume. Overlaps are recorded through a handler bound in BeginPlay, so tests that
 * read the recorded entries begin play on the world first.
 */
#include "engine/actor/StaticMeshComponent.h"
#include "engine/framework/Machine.h"
#include "engine/object/ClassBuilder.h"
#include "engine/world/World.h"

#include <gtest/gtest.h>

namespace
{
// Shared by address between all balls, so it has to outlive them; as a constant at namespace scope
// it does. The socket sits 100 above the centre and is turned by 90 degrees of yaw, which the
// attachment test relies on.
const UStaticMesh BallMesh = [] {
	UStaticMesh Mesh;
	Mesh.Name = "Ball";
	Mesh.CollisionSphereRadius = 50.0f;
	Mesh.Sockets.Add(FMeshSocket{FName("Top"), FTransform(FRotator(0, 90, 0), FVector(0, 0, 100))});
	return Mesh;
}();

class ABall : public AActor
{
	DECLARE_CLASS(ABall, AActor)
public:
	ABall()
	{
		PrimaryActorTick.bCanEverTick = true;
		Mesh = CreateDefaultSubobject<UStaticMeshComponent>(FName("Mesh"));
		SetRootComponent(Mesh);
		Mesh->SetStaticMesh(&BallMesh);
		Volume = CreateDefaultSubobject<UStaticMeshComponent>(FName("Volume"));
		Volume->SetupAttachment(Mesh);
		Volume->SetStaticMesh(&BallMesh);
		// The scale turns the mesh radius of 50 into 150, so this sphere surrounds the root one.
		Volume->SetRelativeScale3D(FVector(3, 3, 3));
		Volume->SetCollisionProfileName(FName("OverlapAllDynamic"));
		Volume->SetGenerateOverlapEvents(true);
	}
	void BeginPlay() override
	{
		Super::BeginPlay();
		// An actor whose play has not begun has no handler bound and records nothing.
		Volume->OnComponentBeginOverlap.AddDynamic(this, &ABall::OnVolumeBeginOverlap);
	}
	void Tick(float DeltaSeconds) override
	{
		Super::Tick(DeltaSeconds);
		++Ticks;
	}
	void OnVolumeBeginOverlap(
		UPrimitiveComponent*, AActor* OtherActor, UPrimitiveComponent*, int32, bool, const FHitResult&)
	{
		// Adds without looking for duplicates, so entering twice shows up as two entries and tests
		// can count entries.
		Entered.Add(OtherActor);
	}
	void Ping() { ++Pings; }

	UStaticMeshComponent* Mesh = nullptr;
	UStaticMeshComponent* Volume = nullptr;
	TArray<AActor*> Entered;
	int32 Ticks = 0;
	int32 Pings = 0;
};
IMPLEMENT_CLASS(ABall, "/Script/ActorWorldTest")

void ABall::DescribeClass(TClassBuilder<ABall>& Class)
{
	// Entered is registered so that the collector knows about the references it holds and can
	// clear those to destroyed actors.
	Class.Property("Entered", &ABall::Entered)
		.Function("OnVolumeBeginOverlap", &ABall::OnVolumeBeginOverlap)
		.Function("Ping", &ABall::Ping);
}

class ActorWorldTest : public ::testing::Test
{
protected:
	ActorWorldTest() : Machine("test"), World(NewObject<UWorld>(Machine, nullptr)) {}
	ABall* Spawn(const FVector& Location) { return World->SpawnActor<ABall>(Location, FRotator::ZeroRotator); }

	// Must stay declared before World: members are initialised in this order, and the world is
	// created on the machine.
	FMachine Machine;
	UWorld* World;
};
}

TEST_F(ActorWorldTest, SpawnPlacesTheRootAndBeginsPlayOnceTheWorldHas)
{
	ABall* Early = Spawn(FVector(100, 0, 0));
	EXPECT_EQ(Early->GetActorLocation(), FVector(100, 0, 0));
	EXPECT_FALSE(Early->HasActorBegunPlay());
	// Starting the world also starts actors spawned earlier, while those spawned afterwards have
	// begun play by the time SpawnActor returns.
	World->BeginPlay();
	EXPECT_TRUE(Early->HasActorBegunPlay());
	ABall* Late = Spawn(FVector(0, 0, 0));
	EXPECT_TRUE(Late->HasActorBegunPlay());
	EXPECT_EQ(Late->Volume->GetAttachParent(), Late->Mesh);
	EXPECT_FLOAT_EQ(Late->Volume->GetScaledSphereRadius(), 150.0f);
}

TEST_F(ActorWorldTest, TickOnlyWhileEnabled)
{
	World->BeginPlay();
	ABall* Ball = Spawn(FVector::ZeroVector);
	World->Tick(0.1f);
	Ball->SetActorTickEnabled(false);
	World->Tick(0.1f);
	Ball->SetActorTickEnabled(true);
	World->Tick(0.1f);
	// Three world ticks, but the middle one falls while ticking is disabled.
	EXPECT_EQ(Ball->Ticks, 2);
}

TEST_F(ActorWorldTest, LocalOffsetMovesAlongTheActorsOwnAxes)
{
	ABall* Ball = Spawn(FVector::ZeroVector);
	Ball->SetActorRotation(FRotator(0, 90, 0));
	// With 90 degrees of yaw the actor's own X axis points along world Y, so 10 forward ends at
	// (0, 10, 0).
	Ball->AddActorLocalOffset(FVector(10, 0, 0));
	EXPECT_TRUE(Ball->GetActorLocation().Equals(FVector(0, 10, 0), 1e-3f));
}

TEST_F(ActorWorldTest, AttachSnapsToTheSocketKeepsWorldScaleAndDetachKeepsTheWorldTransform)
{
	ABall* Planet = Spawn(FVector(1000, 0, 0));
	Planet->SetActorScale3D(FVector(2, 2, 2));
	ABall* Rider = Spawn(FVector::ZeroVector);
	Rider->AttachToActor(Planet, FAttachmentTransformRules::SnapToTargetNotIncludingScale, FName("Top"));
	// The parent's scale of 2 applies to the socket offset, so 100 becomes 200 above the planet.
	// The rider takes the socket's yaw but keeps its own world scale of 1.
	EXPECT_TRUE(Rider->GetActorLocation().Equals(FVector(1000, 0, 200), 1e-3f));
	EXPECT_NEAR(Rider->GetActorRotation().Yaw, 90.0f, 1e-3f);
	EXPECT_TRUE(Rider->GetActorScale3D().Equals(FVector(1, 1, 1), 1e-4f));
	Rider->DetachFromActor(FDetachmentTransformRules::KeepWorldTransform);
	EXPECT_EQ(Rider->GetAttachParentActor(), nullptr);
	EXPECT_TRUE(Rider->GetActorLocation().Equals(FVector(1000, 0, 200), 1e-3f));
}

TEST_F(ActorWorldTest, TraceFindsTheFirstBlockingActor)
{
	ABall* Near = Spawn(FVector(500, 0, 0));
	Spawn(FVector(1000, 0, 0));
	FHitResult Hit;
	ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, FVector::ZeroVector, FVector(2000, 0, 0), ECC_WorldDynamic));
	EXPECT_EQ(Hit.GetActor(), Near);
	// The front of the mesh sphere is at 500 - 50 = 450. The volume around it would be met at 350
	// if it blocked, so this also shows that overlapping spheres do not stop a trace.
	EXPECT_NEAR(Hit.Distance, 450.0f, 1e-2f);
	FCollisionQueryParams Params;
	// Ignoring the actor skips all its spheres, and the trace goes on to the ball at 1000.
	Params.AddIgnoredActor(Near);
	ASSERT_TRUE(
		World->LineTraceSingleByChannel(Hit, FVector::ZeroVector, FVector(2000, 0, 0), ECC_WorldDynamic, Params));
	EXPECT_NE(Hit.GetActor(), Near);
}

TEST_F(ActorWorldTest, BeginOverlapIsReportedOncePerEntry)
{
	World->BeginPlay();
	ABall* Host = Spawn(FVector::ZeroVector);
	ABall* Visitor = Spawn(FVector(1000, 0, 0));
	// Switching off the visitor's volume leaves its mesh as the one sphere that can enter. It is
	// inside the host's volume when the centres are closer than 150 + 50 = 200.
	Visitor->Volume->SetCollisionEnabled(ECollisionEnabled::NoCollision);
	Visitor->Mesh->SetGenerateOverlapEvents(true);
	Visitor->Mesh->SetCollisionResponseToChannel(ECC_WorldDynamic, ECR_Overlap);
	for (float X : {900.f, 190.f, 100.f, 50.f, 1000.f, 150.f})
	{
		Visitor->SetActorLocation(FVector(X, 0, 0));
	}
	// In at 190, still in at 100 and 50, out at 1000, in again at 150.
	EXPECT_EQ(Host->Entered, (TArray<AActor*>{Visitor, Visitor}));
}

// Turning on the spot leaves a sphere's overlaps as they were; switching overlap events on, or moving the other
// side, still finds what is already there.
TEST_F(ActorWorldTest, OverlapsFollowSettingsAndMovesButNotTurns)
{
	World->BeginPlay();
	ABall* Host = Spawn(FVector::ZeroVector);
	ABall* Visitor = Spawn(FVector(5000, 0, 0));
	Visitor->Volume->SetCollisionEnabled(ECollisionEnabled::NoCollision);
	Visitor->Mesh->SetCollisionResponseToChannel(ECC_WorldDynamic, ECR_Overlap);
	// The visitor is now well within reach, but its mesh does not generate overlap events yet, so
	// nothing is recorded.
	Visitor->SetActorLocation(FVector(100, 0, 0));
	EXPECT_TRUE(Host->Entered.IsEmpty());
	Visitor->Mesh->SetGenerateOverlapEvents(true);
	EXPECT_EQ(Host->Entered, (TArray<AActor*>{Visitor}));
	// Turning a sphere about its own centre changes nothing, so no new entry may appear.
	for (float Yaw : {10.f, 90.f, 180.f})
	{
		Visitor->SetActorRotation(FRotator(0, Yaw, 0));
	}
	EXPECT_EQ(Host->Entered, (TArray<AActor*>{Visitor}));
	EXPECT_TRUE(Host->Volume->IsOverlappingComponent(Visitor->Mesh));
	Visitor->Mesh->SetGenerateOverlapEvents(false);
	EXPECT_FALSE(Host->Volume->IsOverlappingComponent(Visitor->Mesh));
	// Switching off ended the overlap, so switching on again records a second entry. The host then
	// leaves and returns, which makes the third even though the visitor stayed still.
	Visitor->Mesh->SetGenerateOverlapEvents(true);
	Host->SetActorLocation(FVector(2000, 0, 0));
	Host->SetActorLocation(FVector(50, 0, 0));
	EXPECT_EQ(Host->Entered, (TArray<AActor*>{Visitor, Visitor, Visitor}));
}

// A sphere out of queries is passed over when its parent moves, yet is met where it stands once switched back on.
TEST_F(ActorWorldTest, ASphereSwitchedOnIsMetWhereItsParentCarriedIt)
{
	World->BeginPlay();
	ABall* Host = Spawn(FVector::ZeroVector);
	ABall* Visitor = Spawn(FVector(5000, 0, 0));
	Visitor->Volume->SetCollisionEnabled(ECollisionEnabled::NoCollision);
	// The two volumes reach 150 + 150 = 300, so at 200 they would overlap if the visitor's were
	// switched on.
	Visitor->SetActorLocation(FVector(200, 0, 0));
	EXPECT_TRUE(Host->Entered.IsEmpty());
	Visitor->Volume->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
	EXPECT_EQ(Host->Entered, (TArray<AActor*>{Visitor}));
	Visitor->SetActorLocation(FVector(5000, 0, 0));
	EXPECT_FALSE(Host->Volume->IsOverlappingComponent(Visitor->Volume));
}

// A move reaches the spheres of an actor riding on the one that moved, however deep they sit below it, and stops
// reaching them once the rider has left.
TEST_F(ActorWorldTest, ARiderIsMetWhereItsCarrierTakesItUntilItGetsOff)
{
	World->BeginPlay();
	ABall* Host = Spawn(FVector::ZeroVector);
	ABall* Carrier = Spawn(FVector(5000, 0, 0));
	// With both of the carrier's spheres off, the entry recorded below can come only from the
	// rider.
	Carrier->Volume->SetCollisionEnabled(ECollisionEnabled::NoCollision);
	Carrier->Mesh->SetCollisionEnabled(ECollisionEnabled::NoCollision);
	ABall* Rider = Spawn(FVector(5000, 0, 0));
	Rider->AttachToActor(Carrier, FAttachmentTransformRules::KeepWorldTransform);
	Carrier->SetActorLocation(FVector(200, 0, 0));
	EXPECT_EQ(Host->Entered, (TArray<AActor*>{Rider}));
	Rider->DetachFromActor(FDetachmentTransformRules::KeepWorldTransform);
	Carrier->SetActorLocation(FVector(5000, 0, 0));
	EXPECT_TRUE(Host->Volume->IsOverlappingComponent(Rider->Volume));
	// The rider is at 200 and the carrier at 5000, so attaching in place keeps an offset of -4800.
	// The move to 9000 therefore takes the rider to 4200, out of the host's reach.
	Rider->AttachToActor(Carrier, FAttachmentTransformRules::KeepWorldTransform);
	Carrier->SetActorLocation(FVector(9000, 0, 0));
	EXPECT_FALSE(Host->Volume->IsOverlappingComponent(Rider->Volume));
}

// The carrier remembers per rider whether a move must reach it; a rider leaving from the middle, and more riders
// than that memory holds, leave every other rider reached.
TEST_F(ActorWorldTest, EveryRiderStillAboardIsCarriedAfterOneInTheMiddleLeaves)
{
	World->BeginPlay();
	for (const int32 Riders : {3, 70})
	{
		ABall* Host = Spawn(FVector::ZeroVector);
		ABall* Carrier = Spawn(FVector(5000, 0, 0));
		Carrier->Volume->SetCollisionEnabled(ECollisionEnabled::NoCollision);
		TArray<ABall*> Aboard;
		for (int32 Index = 0; Index < Riders; ++Index)
		{
			Aboard.Add(Spawn(FVector(5000, 0, 0)));
			Aboard.Last()->AttachToActor(Carrier, FAttachmentTransformRules::KeepWorldTransform);
		}
		// The second rider has others on both sides in the attachment order, so its leaving
		// affects the bookkeeping of those after it.
		ABall* Leaver = Aboard[1];
		Leaver->DetachFromActor(FDetachmentTransformRules::KeepWorldTransform);
		Aboard.Remove(Leaver);
		Carrier->SetActorLocation(FVector(200, 0, 0));
		for (ABall* Rider : Aboard)
		{
			EXPECT_TRUE(Host->Volume->IsOverlappingComponent(Rider->Volume)) << Riders;
		}
		EXPECT_FALSE(Host->Volume->IsOverlappingComponent(Leaver->Volume)) << Riders;
		// Loops over a copy because destroying an actor changes the world's own list. Clearing the
		// world keeps the first pass's actors out of the second.
		for (AActor* Actor : TArray<AActor*>(World->GetActors()))
		{
			World->DestroyActor(Actor);
		}
	}
}

TEST_F(ActorWorldTest, OneShotTimersFireOnceEachAfterTheirDelay)
{
	World->BeginPlay();
	ABall* Ball = Spawn(FVector::ZeroVector);
	FTimerHandle A, B;
	// A is due at 1.0 and B, set at 0.5, at 1.5. The ticks end at 0.5, 1.1, 1.7 and 6.7, so A
	// fires in the second, B in the third and nothing in the last.
	World->GetTimerManager().SetTimer(A, Ball, &ABall::Ping, 1.0f, false);
	World->Tick(0.5f);
	World->GetTimerManager().SetTimer(B, Ball, &ABall::Ping, 1.0f, false);
	World->Tick(0.6f);
	EXPECT_EQ(Ball->Pings, 1);
	World->Tick(0.6f);
	EXPECT_EQ(Ball->Pings, 2);
	World->Tick(5.0f);
	EXPECT_EQ(Ball->Pings, 2);
}

TEST_F(ActorWorldTest, DestroyedActorsReadAsInvalidThenVanishFromReferences)
{
	World->BeginPlay();
	ABall* Keeper = Spawn(FVector::ZeroVector);
	ABall* Doomed = Spawn(FVector(5000, 0, 0));
	Keeper->Entered = {Doomed, Keeper};
	FTimerHandle Handle;
	World->GetTimerManager().SetTimer(Handle, Doomed, &ABall::Ping, 0.1f);
	EXPECT_TRUE(Doomed->Destroy());
	// Destroy takes effect at once for validity and for the world's list, but the object's memory
	// can still be read until the collection below. After that Doomed must not be dereferenced.
	EXPECT_FALSE(IsValid(Doomed));
	EXPECT_TRUE(Doomed->IsActorBeingDestroyed());
	EXPECT_FALSE(World->GetActors().Contains(Doomed));
	Machine.GetObjects().CollectGarbage();
	// The collector sets the reference to null and keeps its slot, so the array still has two
	// elements and Keeper stays at index 1.
	EXPECT_EQ(Keeper->Entered, (TArray<AActor*>{nullptr, Keeper}));
	World->Tick(1.0f); // the timer's object is gone: nothing fires, nothing crashes
	FHitResult Hit;
	// The trace runs straight through 5000, where the destroyed ball stood, and Keeper at the
	// origin is not on its path.
	EXPECT_FALSE(World->LineTraceSingleByChannel(Hit, FVector(4000, 0, 0), FVector(6000, 0, 0), ECC_WorldDynamic));
}
