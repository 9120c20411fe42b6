// Placeholders for the text and vector resets (text_steps.h).
#include "job/text_steps.h"

void fonts_reset_for_document(DriverPdev*) {}
void fonts_reset_for_page(DriverPdev*) {}
void text_reset_for_page(DriverPdev*) {}
