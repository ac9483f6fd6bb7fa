// vexlor-soak: what its two kinds of run (vexlor-drive scripts on the headless backend, and
// the program itself on a private X server) share.
#pragma once

#include <cstdint>
#include <string>

struct SoakOptions
{
    std::string drive;              // the vexlor-drive program
    std::string dir;                // the run directory it starts the program in
    std::string keep = "soak-faults"; // where faulty scripts and their reports are kept
    std::string replay;             // a folder of scripts to run once each; empty: none
    uint64_t    seed = 1;
    long        scripts = 0;        // scripts to run; 0: run until minutes have passed
    double      minutes = 0;
    int         jobs = 2;           // scripts run at once
    int         timeout = 30;       // seconds a script may take before it counts as a hang
    int         actions = 120;      // commands per script, about
    long        longActions = 0;    // --long: actions of the one long run; 0: no long run
    double      heapSlackMb = 4;    // --long: how much more the long run's heap may grow
    std::string x11;                // --x11: the program run on a private X server; empty: none
    std::string owner;              // --owner: the hostile clipboard owner for the X11 run
};

// x11.cpp: the long run of the program on a private Xvfb, driven with xdotool, hostile
// clipboard owners among its actions. 0 when it found no fault, 1 when it did, 2 when it
// could not be set up.
int SoakX11Long(const SoakOptions &o, const std::string &work);
