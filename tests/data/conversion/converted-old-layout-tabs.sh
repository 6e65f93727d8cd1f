#!/bin/sh
#main part
LINK=""
LINK+="$1"


PWD_PATTERN=$(printf '%s' "$PWD" | sed 's/[][(){}.*+?^$|\\]/\\&/g')
pgrepResult=$(pgrep -f "$PWD_PATTERN/Renamed App".app/Contents/MacOS/Microsoft\ Edge)
pgrepResult2=$(pgrep -f "$PWD_PATTERN"/TessavineHelper.app/Contents/MacOS/TessavineHelper)
waited=0
while [[ ${#pgrepResult} -eq 0 && ${#pgrepResult2} -ne 0 && $waited -lt 60 ]]; do
    sleep 0.1
    waited=$((waited + 1))
    pgrepResult=$(pgrep -f "$PWD_PATTERN/Renamed App".app/Contents/MacOS/Microsoft\ Edge)
    pgrepResult2=$(pgrep -f "$PWD_PATTERN"/TessavineHelper.app/Contents/MacOS/TessavineHelper)
done
if [[ ${#pgrepResult} -ne 0 && ${#LINK} -eq 0 ]]; then
    osascript -e 'tell application "System Events"' -e 'set frontmost of the first process whose unix id is '"$pgrepResult"' to true' -e 'end tell'
    exit;
fi

\

\
pgrepResult3=$(pgrep -f "$PWD_PATTERN"/TessavineHelper.app/Contents/MacOS/TessavineHelper)
if [[ ${#pgrepResult3} -ne 0 && ${#pgrepResult} -ne 0 && ${#LINK} -ne 0 ]]; then
      launchArray2[0]="$PWD/Renamed App.app/Contents/MacOS/Microsoft Edge"
    launchArray2[1]="--args"
    launchArray2[2]="--no-sandbox"
    launchArray2[3]="--test-type"
    launchArray2[4]="--user-data-dir=./../Profile"
    exec "${launchArray2[0]}" "$LINK" "${launchArray2[1]}" "${launchArray2[2]}" "${launchArray2[3]}" "${launchArray2[4]}" >/dev/null 2>&1
    exit;
fi

\

\
function setup {
    PWD="$1"
sh ./createEngine.sh "Renamed App" "$PWD" "/home/tester/.local/share/Tessavine/Browsers/Microsoft Edge.app" "Microsoft Edge" "Edge" "Microsoft Edge Framework.framework"
}

DIR=$(dirname "$0");
 cd "$DIR";
cd ..;
cd Resources;

Tabs="https://new.example.com/start?x=1 https://b.example.com/"
setup "$PWD"
ARGS="$1"

FILE=/home/tester/.local/share/Tessavine/tracker.plist
if test -f "$FILE"; then
plutil -replace 0F8C3A52-6B1D-4E2F-9A7C-1D2E3F4A5B6C.lastActivity -string "$(date +'%Y-%m-%d %l:%M:%S %p')" /home/tester/.local/share/Tessavine/tracker.plist
plutil -replace 0F8C3A52-6B1D-4E2F-9A7C-1D2E3F4A5B6C.appPath -string "$(dirname "$(dirname "$PWD")")" /home/tester/.local/share/Tessavine/tracker.plist
fi
NEEDTAB=1
TABS="https://new.example.com/start?x=1"
HOMEPAGE="https://new.example.com/start?x=1"


RESTORE=1
RESTOREFILE="$PWD/restore.json"
if test -f "$RESTOREFILE"; then
    RESTOREFILESTR=`cat "$RESTOREFILE"`
    if [[ $RESTOREFILESTR == *"false"* ]]; then
        RESTORE=0;
    fi
fi
TabsLastOpened=""
TabsFilesList="$(find "$PWD" -type f -maxdepth 1 -name "tabs-*.json")"
if [ ${#TabsFilesList} -ne 0 ]; then
    while IFS= read -r line
    do
        if test -f "$line"; then
            FILEJSON=`cat "$line"`
            SUBSTRING0=$(echo "$FILEJSON" | cut -d [ -f 2)
            SUBSTRING1="${SUBSTRING0/'"'/}"
            SUBSTRING2="${SUBSTRING1/'"]}}'/}"
            SUBSTRING3="${SUBSTRING2//'","'/ }"
            SUBSTRING4="${SUBSTRING3//'\'/}"
            if [ ${#SUBSTRING4} -ne 0 ]; then
                TabsLastOpened+=" $SUBSTRING4"
            fi
            [ ! -e "$line" ] || rm "$line"
        fi
    done < <(printf '%s\n' "$TabsFilesList")
else
    RESTORE=0;
fi


launchArrayHelper[0]="$PWD/TessavineHelper.app/Contents/MacOS/TessavineHelper"
launchArrayHelper[1]="--args"
launchArrayHelper[2]="Renamed App"
launchArrayHelper[3]="Microsoft Edge"
open -n -a "${launchArrayHelper[0]}" "${launchArrayHelper[1]}" "${launchArrayHelper[2]}" "${launchArrayHelper[3]}" 

launchArray[0]="$PWD/Renamed App.app/Contents/MacOS/Microsoft Edge"
launchArray[1]="--args"
launchArray[2]="--no-sandbox"
launchArray[3]="--test-type"
launchArray[5]="--user-data-dir=./../Profile"
NEWLAUNCHSTR=
if [ ${#LINK} -ne 0 ]; then
    NEWLAUNCHSTR+=" $LINK"
fi
if [ $NEEDTAB -ne 0 ]; then
    if [[ $RESTORE -ne 0 && ${#TabsLastOpened} -ne 0 ]]; then
        NEWLAUNCHSTR+=" $TabsLastOpened"
    else
        if [ ${#Tabs} -ne 0 ]; then
            IFS=' '
            read -ra newarr <<< "$Tabs"
            for val in "${newarr[@]}";
            do
                NEWLAUNCHSTR+=" "$val""
            done
        fi
    fi
    NEWLAUNCHSTR+=" ${launchArray[1]}"
    NEWLAUNCHSTR+=" ${launchArray[2]}"
    NEWLAUNCHSTR+=" ${launchArray[3]}"
    NEWLAUNCHSTR+=" ${launchArray[4]}"
    NEWLAUNCHSTR+=" ${launchArray[5]}"
    exec "${launchArray[0]}" $NEWLAUNCHSTR 

fi


