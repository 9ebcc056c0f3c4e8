/*
 * Looks up a replicated property by name and aborts the program when the class lacks it or it is
 * not CPF_Net.
 */
#include "engine/net/LifetimeProperty.h"

#include <cstdio>
#include <cstdlib>

FLifetimeProperty::FLifetimeProperty(const UClass* Class, FName PropertyName)
	: Property(Class->FindPropertyByName(PropertyName))
{
	if (!Property || !Property->HasAnyFlags(CPF_Net))
	{
		std::fprintf(stderr, "%s registers %s for replication, but does not reflect it as replicated\n",
			*Class->GetCppName(), *PropertyName.ToString());
		std::abort();
	}
}
