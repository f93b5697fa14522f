#!/bin/sh
# The command of a grade band of COMMANDS.QLT ("#Zsh,BAND.sh"): it runs after the results
# screen, when the grade file COMMANDS.GRD holds the band of this run (0 or 1).
clear
band=$(tr -d '\r\n' < COMMANDS.GRD 2>/dev/null)
echo "BAND.sh: the grade file COMMANDS.GRD holds the band ${band:-(none)}."
echo "A program run after a test reads it there, for a certificate or a next test."
echo
printf "Press Enter to go back to the test. "
read -r answer
