// The second an event identifier is stamped with. An identifier is the employer's number, a
// second and the record's sequence, and the sequence is how the history finds its record: only
// the second may move. The seconds taken for each employer number are recorded in a small file
// that every process of the installation reads and writes under a lock, so no second is stamped
// by two of them: not by two clerks, two company folders of one number, nor after the clock
// goes back. A new identifier takes the clock's own second unless it is taken, else the next
// free one: a clock once set ahead does not drag the identifiers that come after it.

#pragma once

#include "platform/DateTime.h"

#include <string>

// Where the files are kept, on behalf of `dono`: the folder "identificadores" of `pasta`, the
// user's data folder, for a process that has no company open. Without one, the user's data
// folder is found as the program finds it.
void DefinePastaSegundosId(const std::string& pasta, const void* dono);
// The company's shared-tables folder, where every user of the installation sees the files.
// `pastaDoUsuario` is the user's data folder, where the previous version kept the newest second
// it took per number: that second is honoured once, when the number is first used here.
void DefinePastaCompartilhadaSegundosId(const std::string& compartilhada,
                                        const std::string& pastaDoUsuario, const void* dono);
// Gives the default folder back, unless another owner has handed its folder since.
void LiberaPastaSegundosId(const void* dono);

// The second to stamp an identifier of the employer `numero` (the identifier's 14 digits) and
// sequence `sequencia` (its 5 digits) with, the clock reading `agora`: a second this process
// took and has not yet stamped with that sequence, not earlier than the clock; else the clock's
// own second, or the next one no process took, recorded before it is returned.
// Throws EZEVeeSocialException with the operator's message when the file cannot be written or
// is damaged; nothing is then issued.
platform::TDateTime SegundoDoIdentificador(const std::string& numero, int sequencia,
                                           platform::TDateTime agora);

// Puts the seconds taken so far on disk; called before identifiers leave the machine.
void GravaSegundosId();
