// Interrupt masking around short register sequences (CLI / STI).
#pragma once

void DisableInterrupts();
void EnableInterrupts();
bool InterruptsEnabled();
void ResetInterrupts();
