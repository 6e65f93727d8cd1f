#!/bin/sh
# Written before the engine builder existed: only the profile folder names the browser.
mkdir -p ~/Library/Application\ Support/BraveSoftware/Brave-Browser/NativeMessagingHosts
exec "/Applications/Brave Browser.app/Contents/MacOS/Brave Browser" --args --no-sandbox --app="https://music.example.com/" --user-data-dir=./../Profile
