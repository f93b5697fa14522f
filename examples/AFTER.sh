#!/bin/sh
# The follow-up program of COMMANDS.QLT ("sh AFTER.sh"): the player runs it after loading the
# test and after each group of command lines. It notes the time in COMMANDS.LOG.
echo "$(date '+%H:%M:%S') the follow-up program ran" >> COMMANDS.LOG
