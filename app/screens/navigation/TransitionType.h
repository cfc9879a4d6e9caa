/*
 * Tells a switch forward to a screen from a return to an earlier one.
 */
#pragma once

enum class TransitionType { Push = 0, Pop = 1 };
