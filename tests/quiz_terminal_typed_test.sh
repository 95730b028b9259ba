#!/usr/bin/env bash
# The real quiz in tmux at 80x25: a random quiz on a bank of "PAGE" and "LIST" questions, played
# question by question as it comes up. Each asked question is checked for its frame and passage
# (against the fixture record), the blank blinking and nothing else, the attempt counter on row
# 1, the hint line and the letters it uncovers; then it is ended in turn by a wrong attempt and
# the right one, by "give up", by four wrong attempts, the last-chance anagram and the right one,
# or by the right one at once, with the outcome line, the answer in the blank and the running
# score in the next header. Questions that end without asking leave the separator on row 4 and
# nothing of the passage under it.
# ESC at a question's Enter prompt and ESC on the menu end with the summary and the terminal
# modes given back. Every check waits for the state it checks, the cursor placed last in each
# frame telling that a frame is whole; the fixture is first proven to show no screen whose
# blank's text could not be told from the record, whatever layout the quiz draws.
#
#   quiz_terminal_typed_test.sh path/to/quiz
set -u
# Columns are counted in characters: the frame is drawn with shade glyphs.
if ! locale -a 2>/dev/null | grep -qixE 'c\.utf-?8'; then
  echo "no C.UTF-8 locale: skipped"
  exit 77
fi
export LC_ALL=C.UTF-8
quiz=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/terminal_tmux.sh"
if ! command -v python3 >/dev/null 2>&1; then
  echo "python3 is not installed: skipped"
  exit 77
fi
tmux_setup
if ! found=$(python3 "$here/quiz_terminal_typed_blank.py" --check \
  "$here/quiz_terminal_typed_bank/TALVOQ1.1"); then
  fail "the fixture has screens whose blank cannot be read: $found"
  finish
fi

max_questions=${MAX_QUESTIONS:-60}

menu_line="       <P> for Physical Biochemistry"
enter_prompt="PRESS <ENTER> to Fill in Blank"
stars=$(printf '%80s' '' | tr ' ' '*')
shades=$(printf '▓%.0s' {1..80})
title_row="TALVOQ1.1 Q# [0-9]+   Fill in the blank or type 'give up'"
esc=$'\e'

# The screen from the header of question N down, found by its start.
region() {
  screen | awk -v h=">Question  $1" \
    '{ l[NR] = $0; if ($0 == h || index($0, h " ") == 1) s = NR }
     END { if (s) for (i = s; i <= NR; i++) print l[i] }'
}
at_prompt() { region "$1" | grep -qF "$enter_prompt"; }
question_went_on() { ! at_prompt "$1" && { pane_is '#{cursor_flag}' 1 || at_prompt $(($1 + 1)); }; }
# The blank of the first attempt as the helper reads it from the record, with the line input
# waiting at its start (so the frame is whole); sets found, blank_row, blank_column and length.
blank_found() {
  found=$(screen | python3 "$here/quiz_terminal_typed_blank.py" "$work/bank/TALVOQ1.1" 2>&1) &&
    read -r blank_row blank_column length <<<"$(sed -n 1p <<<"$found")" &&
    input_at_blank
}
# Cells of row R from column C on, N of them.
cells() {
  local row
  row="$(screen_row "$1")$(printf '%80s' '')"
  printf '%s' "${row:$2-1:$3}"
}
counter() { cells 1 62 19 | sed 's/ *$//'; }
counter_is() { [[ $(counter) == "$1" ]]; }
# The line input of an attempt has begun: the cursor, visible, at the start of the blank.
input_at_blank() {
  [[ $(pane '#{cursor_flag},#{cursor_y},#{cursor_x}') == "1,$((blank_row - 1)),$((blank_column - 1))" ]]
}
attempt_ready() { counter_is "$1" && input_at_blank; }
# The pane with its styles: the blank's cells, and only they, blink (SGR 5).
blinking() { tx capture-pane -e -p -t test | sed -E "s/${esc}\\[5m(${esc}\\[[0-9;]*m)*/<blink>/g; s/${esc}\\[[0-9;]*m/<sgr>/g"; }

total=0   # points earned
maximum=0 # points that could have been earned
counted=0
asked=0
declare -A asked_kind
unasked=0

expected_header() {
  if ((maximum > 1)); then
    printf '>Question  %d           SCORE:  %d %% ' "$1" $((total * 100 / maximum))
  else
    printf '>Question  %d   ' "$1"
  fi
}

# After the question's frame: the title row, the heading's frame, the passage rows between the
# shade columns and the bottom frame; the passage rows are the ones the helper read.
check_frame() {
  local q=$1 rows=$2 r row
  [[ $(screen_row 1) =~ ^$title_row ]] || fail "question $q: row 1 '$(screen_row 1)'"
  [[ $(screen_row 2) == "$shades" && $(screen_row 4) == "$shades" ]] ||
    fail "question $q: the heading's frame is not on rows 2 and 4"
  row=$(screen_row 3)
  [[ ${#row} == 80 && $row == ▓*▓ ]] || fail "question $q: row 3 '$row' is not a framed heading"
  for ((r = 5; r < 5 + rows; r++)); do
    row=$(screen_row $r)
    [[ ${#row} == 80 && $row == ▓*▓ && $row != "$shades" ]] ||
      fail "question $q: passage row $r '$row' is not framed"
  done
  [[ $(screen_row $((5 + rows))) == "$shades" ]] || fail "question $q: no bottom frame on row $((5 + rows))"
}

# The blank at attempt with CHANCES left shows TEXT, blinking, and nothing else blinks.
check_blank() {
  local q=$1 chances=$2 text=$3 styled
  [[ $(counter) == " $chances chances left" ]] ||
    fail "question $q: counter '$(counter)', not $chances chances left"
  [[ $(cells "$blank_row" "$blank_column" "$length") == "$text" ]] ||
    fail "question $q: the blank shows '$(cells "$blank_row" "$blank_column" "$length")', not '$text'"
  styled=$(blinking)
  [[ $(grep -o '<blink>' <<<"$styled" | wc -l) == 1 ]] ||
    fail "question $q: $(grep -o '<blink>' <<<"$styled" | wc -l) blinking runs on the screen"
  [[ $(sed -n "${blank_row}p" <<<"$styled") == *"<blink>$text<sgr>"* ]] ||
    fail "question $q: the blank '$text' on row $blank_row does not blink"
}

# A wrong attempt: the counter moves on, the hint line gives letters of the answer, and the
# blank shows kept and given letters in their places.
wrong_attempt() {
  local q=$1 attempt=$2 chances=$3 line letters count tokens t shown i
  keys -l "$attempt"
  keys Enter
  if ((chances == 1)); then
    poll attempt_ready "LAST CHANCE ANAGRAM" ||
      fail "question $q: counter '$(counter)', not the last chance, or no line input at the blank"
    line=$(screen | sed -n "${message_row},$((message_row + 1))p" | joined)
    [[ $line == "YOUR LAST CHANCE PARTIAL ANAGRAM is: "* ]] ||
      fail "question $q: anagram line '$line'"
    letters=${line#YOUR LAST CHANCE PARTIAL ANAGRAM is: }
    letters=${letters// /}
    ((${#letters} <= length)) || fail "question $q: anagram '$letters' longer than the answer"
    for ((i = 0; i < ${#letters}; i++)); do
      [[ $answer == *"${letters:i:1}"* ]] || fail "question $q: anagram letter '${letters:i:1}' not in '$answer'"
    done
    return
  fi
  poll attempt_ready " $chances chances left" ||
    fail "question $q: counter '$(counter)' after a wrong attempt, or no line input at the blank"
  line=$(screen_row "$message_row")
  if [[ $line =~ ^"   Giving you "("one letter:"|" "([0-9]+)" letters:")"    "(.*)$ ]]; then
    count=${BASH_REMATCH[2]:-1}
    tokens=${BASH_REMATCH[3]//<space>/'~'}
    read -r -a t <<<"$tokens"
    ((${#t[@]} == count)) || fail "question $q: hint line '$line' gives ${#t[@]} letters, not $count"
    for i in "${t[@]}"; do
      [[ ${#i} == 1 && ($i == '~' && $answer == *" "* || $answer == *"$i"*) ]] ||
        fail "question $q: hint '$i' is not a letter of '$answer'"
    done
  else
    fail "question $q: hint line '$line'"
  fi
  shown=$(cells "$blank_row" "$blank_column" "$length")
  [[ $shown != "$(printf '_%.0s' $(seq "$length"))" ]] || fail "question $q: the hint uncovered nothing"
  for ((i = 0; i < length; i++)); do
    [[ ${shown:i:1} == _ || ${shown:i:1} == "${answer:i:1}" ]] ||
      fail "question $q: blank '$shown' does not fit the answer '$answer'"
  done
  check_blank "$q" "$chances" "$shown"
}
joined() { tr '\n' ' ' | tr -s ' ' | sed 's/^ //; s/ $//'; }

# The end of an asked question: its outcome line, the pause, the answer standing in the blank,
# and the line input over.
outcome_shown() {
  pane_is '#{cursor_flag}' 0 &&
    [[ $(screen_row "$message_row") == "$1" ]] &&
    [[ -z $2 || $(screen_row $((message_row + 1))) == "$2" ]] &&
    [[ $(cells "$blank_row" "$blank_column" "$length") == "$answer" ]]
}
check_outcome() {
  local q=$1 want=$2 pause=$3
  poll outcome_shown "$want" "$pause" && return
  fail "question $q: outcome '$(screen_row "$message_row")', not '$want'"
  [[ -z $pause || $(screen_row $((message_row + 1))) == "$pause" ]] ||
    fail "question $q: '$(screen_row $((message_row + 1)))' under the outcome, not '$pause'"
  [[ $(cells "$blank_row" "$blank_column" "$length") == "$answer" ]] ||
    fail "question $q: the blank shows '$(cells "$blank_row" "$blank_column" "$length")', not the answer '$answer'"
}

# Plays the asked question Q in the way of its turn; sets the points earned.
play() {
  local q=$1 turn=$2 underscores i
  underscores=$(printf '_%.0s' $(seq "$length"))
  check_blank "$q" 5 "$underscores"
  case $turn in
    0) # A wrong attempt of the answer's length, then the right one.
      wrong_attempt "$q" "$(printf 'z%.0s' $(seq "$length"))" 4
      keys -l "$answer"
      keys Enter
      check_outcome "$q" " CORRECT!  $answer  SCORE 9 out of 10" " Press a key to continue"
      points=9
      ;;
    1) # A wrong attempt too short, then "give up".
      wrong_attempt "$q" "no" 4
      keys -l "give up"
      keys Enter
      check_outcome "$q" "Score no points    Press a key to continue" ""
      points=0
      ;;
    2) # Four wrong attempts, the anagram, the right one last.
      for i in 4 3 2 1; do wrong_attempt "$q" "x" "$i"; done
      keys -l "$answer"
      keys Enter
      check_outcome "$q" " CORRECT!  $answer  SCORE 6 out of 10" " Press a key to continue"
      points=6
      ;;
    3) # Right at once.
      keys -l "$answer"
      keys Enter
      check_outcome "$q" " CORRECT!  $answer  SCORE 10 out of 10" " Press a key to continue"
      points=10
      ;;
  esac
}

rm -rf "$work/bank"
mkdir -p "$work/bank"
cp "$here"/quiz_terminal_typed_bank/TALVO* "$work/bank/"
tmux_start -c "$work/bank" "$quiz"
poll has_text "$menu_line" || { fail "no menu"; finish; }
keys r
wait_text "  RANDOM QUIZ  "

start=$SECONDS
for ((n = 1; ; n++)); do
  if ! poll at_prompt "$n"; then
    fail "question $n: no '$enter_prompt'"
    break
  fi
  header=$(region "$n" | head -1)
  want=$(expected_header "$n")
  [[ "$header$(printf '%80s' '')" == "$want"* ]] || fail "question $n: header '$header', not '$want'"
  if ((asked >= 4 && ${asked_kind[PAGE]:-0} > 0 && ${asked_kind[LIST]:-0} > 0 && unasked > 0)) ||
    ((n > max_questions)); then
    break # left with ESC at its prompt
  fi
  keys Enter
  # The question clears the screen, header and prompt with it; then either its first attempt
  # waits for a line, or it ends unasked and the next question's prompt shows.
  if ! poll question_went_on "$n"; then
    fail "question $n: neither asked nor ended"
    break
  fi
  counted=$((counted + 1))
  if at_prompt $((n + 1)); then
    # Ended without asking: the separator over the heading's bottom frame, nothing scored.
    [[ $(screen_row 4) == "$stars" ]] || fail "question $n: no separator on row 4"
    [[ $(screen_row 1) =~ ^$title_row ]] || fail "question $n: row 1 '$(screen_row 1)'"
    [[ $(screen_row 2) == "$shades" ]] || fail "question $n: no frame on row 2"
    # Nothing of the passage is left under the separator: the next question's header and
    # prompt stand on blank rows.
    below=$(screen | sed -n '5,$p' | grep -v -x -e '' -e "$(expected_header $((n + 1)) | sed 's/ *$//')" \
      -e "$enter_prompt")
    [[ -z $below ]] || fail "question $n: passage text left under the separator: '$below'"
    unasked=$((unasked + 1))
    continue
  fi
  if ! poll blank_found; then
    fail "question $n: $found"
    break
  fi
  kind=$(sed -n 2p <<<"$found")
  answer=$(sed -n 3p <<<"$found")
  rows=$(screen | awk -v s="$shades" 'NR > 4 && $0 == s { print NR - 5; exit }')
  message_row=$((rows + 7 > 22 ? 22 : rows + 7))
  # A cut passage keeps its note on row 22, and the messages start under it.
  [[ $(screen_row 22) == ">THIS PASSAGE IS LONGER"* ]] && message_row=23
  check_frame "$n" "$rows"
  play "$n" $((asked % 4))
  asked=$((asked + 1))
  asked_kind[$kind]=$((${asked_kind[$kind]:-0} + 1))
  total=$((total + points))
  maximum=$((maximum + 10))
  keys x # ends the pause
done
echo "played $counted questions in $((SECONDS - start)) s: asked ${asked_kind[PAGE]:-0} pages," \
  "${asked_kind[LIST]:-0} lists, $unasked ended unasked"
((asked >= 4 && ${asked_kind[PAGE]:-0} > 0 && ${asked_kind[LIST]:-0} > 0)) ||
  echo "note: not every way of playing came up in this run"

keys Escape
wait_text "$menu_line"
keys Escape
if ((counted >= 2)); then
  summary=">YOU REVIEWED $counted QUESTIONS"
else
  summary=">THANKS FOR LOOKING AT THIS PROGRAM"
fi
summary_score=""
((maximum > 1)) && summary_score="       SCORE:  $((total * 100 / maximum)) %"
# The score row follows the summary line, unless no score was earned.
summary_shown() {
  local r
  r=$(screen | grep -n -xF "$summary" | cut -d: -f1)
  [[ -n $r && (-z $summary_score || $(screen_row $((r + 1))) == "$summary_score") ]]
}
poll summary_shown || fail "summary: not '$summary' then '$summary_score'"
keys x
wait_end
[[ $(exit_status) == 0 ]] || fail "status $(exit_status) after the summary"
check_modes_restored
wait_text "$summary"

finish
