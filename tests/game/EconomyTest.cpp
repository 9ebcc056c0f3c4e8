// The player's economy on the host: the round's income, the payment of construction orders, spending on request,
// maintenance and the reset of the round's abilities.

#include "ControllerTestFixture.h"

#include "game/Planet.h"

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Adds two planets to the host session of the base fixture. Tests write units, orders and the
// balance directly and then call one step of the round on the controller, so no phase has to be
// played through.
class EconomyTest : public ControllerHostTest
{
protected:
	void SetUp() override
	{
		ControllerHostTest::SetUp();
		Home = AddPlanet(FVector(0, 0, 0));
		Near = AddPlanet(FVector(5000, 0, 0));
	}

	// Returns a reference, so that a test can set the balance as well as read it.
	float& Resources() { return Host->MyPlayerState->Resources; }

	// Puts an order in place by writing the builder's fields, without going through a request from
	// the player. Price is taken as it is, which lets a test order at a price that is not a
	// number.
	AShipyardUnderTest* OrderUnit(APlanet* At, float Price)
	{
		AShipyardUnderTest* Builder = Give<AShipyardUnderTest>(Host, At);
		Builder->bConstructing = true;
		Builder->UnitToSpawn = AHunterUnderTest::StaticClass();
		Builder->UnitToSpawnCC = Price;
		return Builder;
	}

	int32 HuntersAt(const APlanet* Planet) const
	{
		int32 Count = 0;
		for (AActor* Unit : Planet->OrbitingUnits)
		{
			// The builders may orbit the same planet; the cast gives null for them, so they are
			// not counted.
			Count += Cast<AHunterUnderTest>(Unit) ? 1 : 0;
		}
		return Count;
	}

	APlanetUnderTest* Home = nullptr;
	APlanetUnderTest* Near = nullptr;
};

TEST_F(EconomyTest, TheIncomeIsFivePlusEveryDockedRefinery)
{
	struct FCase
	{
		const char* Name;
		int32 Docked;
		int32 InOrbit;
		float Expected;
	};
	// The base income is 5 and a docked refinery adds 10: two of them give 5 + 2 * 10 = 25, which
	// takes the balance from 20 to 45.
	const std::vector<FCase> Cases = {
		{"no units", 0, 0, 5.0f},
		{"two docked refineries", 2, 0, 25.0f},
		{"a refinery in orbit earns nothing", 0, 1, 5.0f},
	};
	const FName Slots[] = {FName("Struct1"), FName("Struct2")};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		// A new planet for each case, since refineries docked in an earlier case still hold the
		// slots of theirs.
		APlanet* Planet = AddPlanet(FVector(20000.0f * GameMode->Planets.Num(), 0, 0));
		// Units of earlier cases must not earn in this one: the two docked refineries of the
		// second case would raise the third from 5 to 25.
		Host->MyPlayerState->OwningUnits.Empty();
		for (int32 Index = 0; Index < Case.Docked + Case.InOrbit; ++Index)
		{
			ARefineryUnderTest* Refinery = Give<ARefineryUnderTest>(Host, Planet);
			if (Index < Case.Docked)
			{
				Refinery->DockToPlanet(Slots[Index]);
				// Stops here if the dock failed, because the income check would then fail for a
				// reason that has nothing to do with income.
				ASSERT_TRUE(Refinery->bDocked);
			}
		}
		Resources() = 20.0f;
		Host->GenerateResources();
		EXPECT_FLOAT_EQ(Resources(), 20.0f + Case.Expected);
	}
}

TEST_F(EconomyTest, ConstructionOrdersArePaidInListOrderFromWhatTheEarlierOnesLeft)
{
	struct FCase
	{
		const char* Name;
		float Resources;
		std::vector<float> Prices;
		std::vector<bool> Built;
		float Left;
	};
	// In the first case 10 pays the 8 and leaves 2, the 5 is refused, and the 2 is still paid,
	// leaving 0. A refusal therefore does not end the pass. The NaN price is refused without
	// touching the balance, so the order after it is paid from a sound 4 and leaves 3.
	const std::vector<FCase> Cases = {
		{"a cheaper order after one that cannot be paid", 10.0f, {8.0f, 5.0f, 2.0f}, {true, false, true}, 0.0f},
		{"a price equal to the balance", 5.0f, {5.0f}, {true}, 0.0f},
		{"too dear", 4.0f, {5.0f}, {false}, 4.0f},
		{"a price that is not a number", 4.0f, {std::numeric_limits<float>::quiet_NaN(), 1.0f}, {false, true}, 3.0f},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		APlanet* Planet = AddPlanet(FVector(20000.0f * GameMode->Planets.Num(), 0, 0));
		Host->MyPlayerState->OwningUnits.Empty();
		// The counter runs on through the cases, so it starts from zero for each.
		Host->NoResourcesSounds = 0;
		std::vector<AShipyardUnderTest*> Builders;
		for (const float Price : Case.Prices)
		{
			Builders.push_back(OrderUnit(Planet, Price));
		}
		Resources() = Case.Resources;

		Host->ProcessUnitConstruction();

		int32 Refused = 0;
		for (size_t Index = 0; Index < Builders.size(); ++Index)
		{
			// A built order clears both the flag and the class; a refused one keeps both and so
			// remains an order.
			EXPECT_EQ(!Builders[Index]->bConstructing, Case.Built[Index]) << "order " << Index;
			EXPECT_EQ(Builders[Index]->UnitToSpawn.Get() == nullptr, Case.Built[Index]) << "order " << Index;
			Refused += Case.Built[Index] ? 0 : 1;
		}
		EXPECT_FLOAT_EQ(Resources(), Case.Left);
		EXPECT_EQ(Host->NoResourcesSounds, Refused);
		EXPECT_EQ(HuntersAt(Planet), static_cast<int32>(Builders.size()) - Refused);
	}
}

TEST_F(EconomyTest, TheMothershipIsPaidFirstAndBuiltAtTheHomePlanet)
{
	AOrvalis_PlayerState* State = Host->MyPlayerState;
	// The mothership's home is Near while the shipyard stands at Home, so the planet where the
	// hunter appears tells which of the two orders was built.
	State->HomePlanet = Near->ID;
	State->MothershipUnitToSpawn = AHunterUnderTest::StaticClass();
	State->MothershipConstructingCost = 8.0f;
	AShipyardUnderTest* Builder = OrderUnit(Home, 5.0f);
	// 10 pays for one order only. Mothership first leaves 10 - 8 = 2, too little for the
	// shipyard's 5; the other way round would leave 5 and refuse the mothership.
	Resources() = 10.0f;

	Host->ProcessUnitConstruction();

	EXPECT_FLOAT_EQ(Resources(), 2.0f);
	EXPECT_EQ(HuntersAt(Near), 1);
	EXPECT_EQ(State->MothershipUnitToSpawn.Get(), nullptr);
	EXPECT_EQ(State->MothershipConstructingCost, 0.0f);
	EXPECT_TRUE(Builder->bConstructing);
	EXPECT_EQ(Host->NoResourcesSounds, 1);

	// An order that cannot be paid stays for the next Discover phase.
	State->MothershipUnitToSpawn = AHunterUnderTest::StaticClass();
	// The balance is still 2, so this order at 3 and the shipyard's at 5 are both refused: two
	// more sounds after the first make 3.
	State->MothershipConstructingCost = 3.0f;
	Host->ProcessUnitConstruction();
	EXPECT_EQ(State->MothershipUnitToSpawn.Get(), AHunterUnderTest::StaticClass());
	EXPECT_EQ(Host->NoResourcesSounds, 3);
}

TEST_F(EconomyTest, AnOrderWithoutAUnitClassIsPassedOverAndStays)
{
	AShipyardUnderTest* Builder = OrderUnit(Home, 1.0f);
	// A planet is no unit, so the order is passed over before payment: nothing is deducted and,
	// unlike a refusal for lack of resources, no sound is played.
	Builder->UnitToSpawn = APlanet::StaticClass();
	Host->ProcessUnitConstruction();
	EXPECT_TRUE(Builder->bConstructing);
	EXPECT_FLOAT_EQ(Resources(), 20.0f);
	EXPECT_EQ(Host->NoResourcesSounds, 0);
}

TEST_F(EconomyTest, TheHostsSpendingTakesTheAmountAsItIsAndMayOverdraw)
{
	// Nothing of the host's own call comes from outside: only a client's Server_SpendResources is judged.
	const float NaN = std::numeric_limits<float>::quiet_NaN();
	const float Infinity = std::numeric_limits<float>::infinity();
	struct FCase
	{
		float Amount;
		float Expected;
	};
	// The amount is simply subtracted from 20: 30 overdraws to -10, and -5 adds up to 25. NaN and
	// infinity pass through into the balance.
	const std::vector<FCase> Cases = {
		{30.0f, -10.0f},
		{0.0f, 20.0f},
		{-5.0f, 25.0f},
		{NaN, NaN},
		{Infinity, -Infinity},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Amount);
		Resources() = 20.0f;
		Host->SpendResources(Case.Amount);
		// NaN equals nothing, not even itself, so a comparison with the expected value could not
		// succeed.
		if (std::isnan(Case.Expected))
		{
			EXPECT_TRUE(std::isnan(Resources()));
		}
		else
		{
			EXPECT_FLOAT_EQ(Resources(), Case.Expected);
		}
	}
	EXPECT_FALSE(Session.GetHost().GetLog().Contains("refused"));
}

TEST_F(EconomyTest, AMaintenanceCentreMaintainsEveryUnitOrbitingItsPlanet)
{
	AControllerUnderTest* Guest = LogInPlayer();
	AMaintenanceCentreUnderTest* Centre = Give<AMaintenanceCentreUnderTest>(Host, Home);
	AHunterUnderTest* Own = Give<AHunterUnderTest>(Host, Home);
	AHunterUnderTest* Foreign = Give<AHunterUnderTest>(Guest, Home);
	ARefineryUnderTest* Docked = Give<ARefineryUnderTest>(Host, Home);
	AHunterUnderTest* Elsewhere = Give<AHunterUnderTest>(Host, Near);
	// Docking takes this refinery out of orbit. It stands for a unit at the right planet that is
	// still not maintained, as Elsewhere does for one at another planet.
	Docked->DockToPlanet(FName("Struct1"));

	// In orbit, the centre maintains nothing; the notice shows all the same.
	Host->ProcessMaintenance();
	EXPECT_FALSE(Own->bUnitMaintained);
	EXPECT_EQ(Host->Maintenances, 1);

	Centre->DockToPlanet(FName("Struct2"));
	Host->ProcessMaintenance();
	EXPECT_TRUE(Own->bUnitMaintained);
	// Ownership plays no part: the guest's hunter is maintained by the host's centre.
	EXPECT_TRUE(Foreign->bUnitMaintained);
	EXPECT_FALSE(Docked->bUnitMaintained);
	EXPECT_FALSE(Elsewhere->bUnitMaintained);
	EXPECT_EQ(Host->Maintenances, 2);
}

TEST_F(EconomyTest, TheResetClearsTheRoundsAttacksAndDiscoveries)
{
	AHunterUnderTest* Hunter = Give<AHunterUnderTest>(Host, Home);
	AScoutUnderTest* Scout = Give<AScoutUnderTest>(Host, Home);
	// The flags are raised by hand, as if the round had used them. The scout carries both kinds,
	// so one reset has to clear its attack and its discovery together.
	Hunter->bHasAlreadyDestroyed = true;
	Scout->bHasAlreadyDestroyed = true;
	Scout->bDidDiscover = true;
	Host->ResetAbilities();
	EXPECT_FALSE(Hunter->bHasAlreadyDestroyed);
	EXPECT_FALSE(Scout->bHasAlreadyDestroyed);
	EXPECT_FALSE(Scout->bDidDiscover);
}
}
