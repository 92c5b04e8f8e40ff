#pragma once

// The program as the payroll product starts it: reads the command line, opens the window on
// the company and runs until it closes. Returns the process's exit status.
int ExecutaPrograma(int argc, char* argv[]);
