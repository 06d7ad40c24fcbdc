#!/bin/sh
# Stands in for the Linux converter in its end-to-end tests: runs
# tavrinok-convert.exe under Wine with the same arguments, streams and exit
# status, and never for longer than half a minute.
exec timeout 30 wine "${TAVRINOK_WINDOWS_CONVERTER:?}" "$@"
