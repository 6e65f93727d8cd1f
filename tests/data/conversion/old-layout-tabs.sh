#!/bin/sh
#main part

LINK=""
LINK+="$1"

pgrepResult=$(pgrep -f "$PWD/Old Team".app/Contents/MacOS/Microsoft\ Edge)
if [[ ${#pgrepResult} -ne 0 && ${#LINK} -eq 0 ]]; then
    osascript -e 'tell application "System Events"' -e 'set frontmost of the first process whose unix id is '"$pgrepResult"' to true' -e 'end tell'
    exit
fi

function setup {
    PWD="$1"
    sh ./createEngine.sh "Old Team" "$PWD" "/home/tester/.local/share/Tessavine/Browsers/Microsoft Edge.app" "Microsoft Edge" "Edge" "Microsoft Edge Framework.framework"
}

DIR=$(dirname "$0");
 cd "$DIR";
cd ..;
cd Resources;

Tabs="https://a.example.com/ https://b.example.com/"
setup "$PWD"
ARGS="$1"

launchArray[0]="$PWD/Old Team.app/Contents/MacOS/Microsoft Edge"
launchArray[1]="--args"
launchArray[2]="--no-sandbox"
launchArray[3]="--test-type"
launchArray[4]="--user-data-dir=./../Profile"
NEWLAUNCHSTR=""
if [ ${#LINK} -ne 0 ]; then
    NEWLAUNCHSTR+=" $LINK"
fi
for val in $Tabs; do
    NEWLAUNCHSTR+=" $val"
done
for ((i=1; i<=4; i++)); do
    NEWLAUNCHSTR+=" ${launchArray[i]}"
done

FILE=/home/tester/.local/share/Tessavine/tracker.plist
if test -f "$FILE"; then
plutil -replace 0F8C3A52-6B1D-4E2F-9A7C-1D2E3F4A5B6C.lastActivity -string "$(date +'%Y-%m-%d %l:%M:%S %p')" /home/tester/.local/share/Tessavine/tracker.plist
plutil -replace 0F8C3A52-6B1D-4E2F-9A7C-1D2E3F4A5B6C.appPath -string "$(dirname "$(dirname "$PWD")")" /home/tester/.local/share/Tessavine/tracker.plist
fi

open -a "$PWD"/TessavineHelper.app --args "Old Team" "Microsoft Edge"
exec "${launchArray[0]}" $NEWLAUNCHSTR >/dev/null 2>&1
