/*
 * Zeroes the image of each ImageFillSetter found below this object, skipping setters without an
 * image.
 */
#include "app/shared/NullifyOnAwake.h"

#include "app/shared/ImageFillSetter.h"
#include "engine/core/GameObject.h"

void NullifyOnAwake::awake() {
    for (auto* setter : gameObject()->getComponentsInChildren<Generics::Variables::ImageFillSetter>(true)) {
        if (setter->Image) setter->Image->setFillAmount(0.0f);
    }
}
