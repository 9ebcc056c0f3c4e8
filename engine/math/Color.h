/*
 * Two plain RGBA values, one with 8-bit channels and one with float channels, that compare channel
 * by channel and print to a stream. Nothing here converts between them, and the float type stores
 * its channels without clamping.
 */
#pragma once

#include "engine/core/CoreTypes.h"

#include <iosfwd>

struct FColor
{
	uint8 R = 0;
	uint8 G = 0;
	uint8 B = 0;
	uint8 A = 0;

	static const FColor White;
	static const FColor Black;
	static const FColor Transparent;
	static const FColor Red;
	static const FColor Green;
	static const FColor Blue;
	static const FColor Yellow;
	static const FColor Cyan;
	static const FColor Magenta;
	static const FColor Orange;

	/* Leaves alpha at 0, so a default colour equals Transparent, whereas FColor(0, 0, 0) gets
	   alpha 255 and equals Black. */
	constexpr FColor() = default;
	constexpr FColor(uint8 InR, uint8 InG, uint8 InB, uint8 InA = 255) : R(InR), G(InG), B(InB), A(InA) {}

	bool operator==(const FColor& C) const { return R == C.R && G == C.G && B == C.B && A == C.A; }
	bool operator!=(const FColor& C) const { return !(*this == C); }
};

struct FLinearColor
{
	float R = 0.f;
	float G = 0.f;
	float B = 0.f;
	float A = 0.f;

	static const FLinearColor White;
	static const FLinearColor Black;

	constexpr FLinearColor() = default;
	constexpr FLinearColor(float InR, float InG, float InB, float InA = 1.f) : R(InR), G(InG), B(InB), A(InA) {}

	/* Compares exactly: results that differ by rounding are unequal, and a NaN channel makes a
	   colour unequal to itself. */
	bool operator==(const FLinearColor& C) const { return R == C.R && G == C.G && B == C.B && A == C.A; }
	bool operator!=(const FLinearColor& C) const { return !(*this == C); }
};

std::ostream& operator<<(std::ostream& Out, const FColor& C);
std::ostream& operator<<(std::ostream& Out, const FLinearColor& C);
