// Interrupt masking around short register sequences (CLI / STI).
#pragma once

void DisableInterrupts();
void EnableInterrupts();
void ResetInterrupts();
