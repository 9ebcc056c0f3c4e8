/*
 * Defines the named colours and the text form of both colour types, for example
 * (R=255,G=0,B=0,A=255) for FColor::Red.
 */
#include "engine/math/Color.h"

#include <ostream>

const FColor FColor::White(255, 255, 255);
const FColor FColor::Black(0, 0, 0);
// The one constant here that passes an alpha; the others get the constructor's opaque default, so
// Black differs from this by alpha alone.
const FColor FColor::Transparent(0, 0, 0, 0);
const FColor FColor::Red(255, 0, 0);
const FColor FColor::Green(0, 255, 0);
const FColor FColor::Blue(0, 0, 255);
const FColor FColor::Yellow(255, 255, 0);
const FColor FColor::Cyan(0, 255, 255);
const FColor FColor::Magenta(255, 0, 255);
const FColor FColor::Orange(243, 156, 18);

const FLinearColor FLinearColor::White(1.f, 1.f, 1.f);
const FLinearColor FLinearColor::Black(0.f, 0.f, 0.f);

std::ostream& operator<<(std::ostream& Out, const FColor& C)
{
	// A uint8 would be printed as a character, hence the conversion to int.
	return Out << "(R=" << int(C.R) << ",G=" << int(C.G) << ",B=" << int(C.B) << ",A=" << int(C.A) << ")";
}

std::ostream& operator<<(std::ostream& Out, const FLinearColor& C)
{
	return Out << "(R=" << C.R << ",G=" << C.G << ",B=" << C.B << ",A=" << C.A << ")";
}
