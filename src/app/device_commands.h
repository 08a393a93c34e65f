#pragma once

namespace corvane::app {

class Session;

// The device menu's single commands, each run to its end.
void ReadSignatureCommand(Session& session);
void EraseCommand(Session& session);
void CheckBlankCommand(Session& session);
void ProgramCommand(Session& session);
void VerifyCommand(Session& session);
void ReadCommand(Session& session);
void LockCommand(Session& session);
void RunCommand(Session& session);
// The automatic sequence of the program's edition.
void AutoExecCommand(Session& session);
// The on-line test from the menu.
void OnLineTestCommand(Session& session);
// Boot-loader program: resets the chip into its user program.
void ResetMachineCommand(Session& session);

// Checks that the device in the socket is the selected one, asking the user on a mismatch.
// False when the command must end.
bool SignatureCheck(Session& session);
// Forgets that the programmer (or boot loader) knows the device: set-up and chip resets.
void ForgetDeviceSync(Session& session);

}  // namespace corvane::app
