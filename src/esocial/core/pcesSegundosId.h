// The second an event identifier is stamped with. An identifier is the employer's number, a
// second and the record's sequence, and the sequence is how the history finds its record: only
// the second may move. A process takes whole seconds for each employer number, recorded in a
// small file shared under a lock by every process and company folder of that number, so no
// second is stamped by two of them, and none after the clock goes back.

#pragma once

#include "platform/DateTime.h"

#include <string>

// Where the files are kept: the folder `pasta` (the user's data folder), on behalf of `dono`.
// Without one, the user's data folder is found as the program finds it.
void DefinePastaSegundosId(const std::string& pasta, const void* dono);
// Gives the default folder back, unless another owner has handed its folder since.
void LiberaPastaSegundosId(const void* dono);

// The second to stamp an identifier of the employer `numero` (the identifier's 14 digits) and
// sequence `sequencia` (its 5 digits) with, the clock reading `agora`: a second this process
// took and has not yet stamped with that sequence, not earlier than the clock; else a new one
// after every second recorded for the number, written to its file before it is returned.
// Throws EZEVeeSocialException with the operator's message when the file cannot be written.
platform::TDateTime SegundoDoIdentificador(const std::string& numero, int sequencia,
                                           platform::TDateTime agora);

// Puts the seconds taken so far on disk; called before identifiers leave the machine.
void GravaSegundosId();
