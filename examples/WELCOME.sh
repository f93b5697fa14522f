#!/bin/sh
# Run by the start-up command "#Zsh,WELCOME.sh COMMANDS" of COMMANDS.QLT, before its first
# screen. The player has given the terminal to it and takes it back when it ends.
clear
echo "WELCOME.sh: a program that the test $1 runs."
echo "It runs in $(pwd), the directory the test is played in,"
echo "with the player's memory swapped out (a #Z line)."
echo
printf "Press Enter to go back to the test. "
read -r answer
