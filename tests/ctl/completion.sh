#!/bin/bash
# Tab completion of vexactl, against the vexactl given: what each half-typed line is offered.
set -u
export PATH="$(dirname "$1"):$PATH"
source /usr/share/bash-completion/bash_completion
source "$(dirname "$0")/../../packaging/completion/vexactl"

offered() # the words of a command line, the last one half-typed
{
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _vexactl
    echo " ${COMPREPLY[*]} "
}

failed=0
expect() # pattern, then the words
{
    local pattern=$1; shift
    local got; got=$(offered "$@")
    [[ $got =~ $pattern ]] || { echo "after '$*': offered$got, not matching $pattern" >&2; failed=1; }
}
refuse() # a word that must not be offered, then the words
{
    local word=$1; shift
    local got; got=$(offered "$@")
    [[ $got != *" $word "* ]] || { echo "after '$*': offered $word:$got" >&2; failed=1; }
}

expect ' --last ' vexactl diff --
expect ' --help ' vexactl diff --
refuse --dry-run vexactl diff --
refuse --exit-code vexactl diff --
expect ' -D ' vexactl get -
expect ' --value ' vexactl get --
expect ' --help ' vexactl -
expect ' -D ' vexactl -
expect ' --any-device ' vexactl restore --
expect ' port1\.permission=international ' vexactl set port1.permission=
expect ' port1\.permission=4 ' vexactl set port1.permission=
refuse port1.permission=- vexactl set port1.permission=
expect '^ port1\.dial_tone=0 port1\.dial_tone=1 $' vexactl set port1.dial_tone=
expect '^ 1 2 3 4 system all $' vexactl charges --reset ''
expect '^ factory-reset $' vexactl help fac
expect '^ port1\.msn $' vexactl get port1.m
exit $failed
