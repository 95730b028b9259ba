#!/usr/bin/env bash
# The real quiz in tmux at 80x25: a random quiz on a bank of every choice question kind (mc with
# the typed first attempt, mc "ON", "..." completions, T/F, "Wit", "Wotf", "Stfs", "PERMUTE"),
# played question by question as it comes up. Each screen is recognised by its text, answered
# wrongly first where the kind allows (the remark of the next attempt must show on row 24) and
# then rightly; the prompt, the outcome lines and the running score in the next header are
# checked against what the fixture says. ESC, ESC ends with the summary and the terminal modes
# given back.
#
#   quiz_terminal_choice_test.sh path/to/quiz
set -u
quiz=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/terminal_tmux.sh"
tmux_setup

# Played until every question has come up at least once, within this bound.
max_questions=${MAX_QUESTIONS:-80}

menu_line="       <P> for Physical Biochemistry"
stars=$(printf '%80s' '' | tr ' ' '*')

# --- The fixture: what recognises each question on its screen, its kind, the right choice, the
# question line(s) as shown, and the outcome lines before the separator (spaces squeezed).
which='(Which of the following|Which of these|Which of these listed|Which one of these|What one of these)'
false_prompt="((Quick! Save the princess! |Here's your chance to save the world\\. )?"
false_prompt+="(Select the false statement:|Find the false statement below:|Find the bad statement:"
false_prompt+="|It would be incorrect to say:|Which of these is false\\?"
false_prompt+="|Which of these statements is the false one\\?"
false_prompt+="|Which of the following is a false statement\\?)"
false_prompt+="|One of these is not a correct statement\\. Which one\\?|Which one of these is not true\\?)"
judgement='(wrong|false|incorrect|untrue|nonsense|silly|misinformed|misled|moronic|fallacious|a lie)'
verb='(say|state|tell someone|think|believe|consider)'
because="(It (is|would be)(( most)? (definitely|certainly))?|You would have to be) $judgement to $verb"
because+=' (so|that), (since|because)'

ids=(niacin ligase chylo branch urea myo wit wotf stfs permute)
# offset: where the per-encounter variants of each question start, so that first encounters
# already cover them.
declare -A marker kind right prompt outcome wrong_outcome offset
marker[niacin]="precursor of the coenzyme NAD"
offset[niacin]=1
kind[niacin]=typed
right[niacin]="niacin"
prompt[niacin]='Which vitamin is the precursor of the coenzyme NAD\? >-<'
outcome[niacin]='>That is correct! niacin\. Nicotinamide, the reactive part of NAD, is made from niacin\.'

marker[ligase]="Okazaki fragments are joined by"
offset[ligase]=0
kind[ligase]=typed
right[ligase]="DNA ligase"
prompt[ligase]='Okazaki fragments are joined by \.\.\. >-<'  # ends in "." so no "?"
outcome[ligase]='>That is correct! Okazaki fragments are joined by DNA ligase\.'

marker[chylo]="Which lipoprotein carries dietary fat"
offset[chylo]=0
kind[chylo]=on
right[chylo]="chylomicrons"
prompt[chylo]='Which lipoprotein carries dietary fat from the gut to the tissues\?'
outcome[chylo]='>That is correct! chylomicrons\. Chylomicrons are made in the cells of the intestinal lining\.'

marker[branch]="Glycogen chains branch through"
offset[branch]=1
kind[branch]=on
right[branch]="alpha-1,6 glycosidic bonds"
prompt[branch]='Glycogen chains branch through \.\.\.'
outcome[branch]='>That is correct! Glycogen chains branch through alpha-1,6 glycosidic bonds\.'

marker[urea]="Urea is made in the liver"
offset[urea]=1
kind[urea]=tf
right[urea]=T
prompt[urea]='(True or False\? )?Urea is made in the liver\. >-< Press <T> for True or <F> for False\.'
outcome[urea]='TRUE\. The urea cycle runs partly in the mitochondria of liver cells\.'
wrong_outcome[urea]='NO - THE STATEMENT IS TRUE\. The urea cycle runs partly in the mitochondria of liver cells\.'

marker[myo]="Myoglobin binds oxygen less tightly"
offset[myo]=0
kind[myo]=tf
right[myo]=F
prompt[myo]='(True or False\? )?Myoglobin binds oxygen less tightly than hemoglobin\. >-< Press <T> for True or <F> for False\.'
outcome[myo]="That's a false statement\\. FALSE\\. Myoglobin is half saturated at a lower oxygen pressure than hemoglobin\\."
wrong_outcome[myo]='NO - THE STATEMENT IS FALSE\. Myoglobin is half saturated at a lower oxygen pressure than hemoglobin\.'

marker[wit]="ATP synthase is driven by a proton gradient"
offset[wit]=2
kind[wit]=on
right[wit]="ATP synthase is driven by a proton gradient"
prompt[wit]="($which (is true|is correct|is accurate|is not false)\\?|Select the true statement:"
prompt[wit]+="|Only one of these is true:|Find the best statement here:|Choose the true statement:)"
outcome[wit]='>That is correct! ATP synthase is driven by a proton gradient\.'

marker[wotf]="is a ketone body"
offset[wotf]=2
kind[wotf]=typed
right[wotf]="acetoacetate"
prompt[wotf]="$which is a ketone body\\? >-<"
outcome[wotf]='>That is correct! acetoacetate\. Ketone bodies are made in the liver from acetyl-CoA\.'

marker[stfs]="Insulin is made by the alpha cells"
offset[stfs]=0
kind[stfs]=on
right[stfs]="Insulin is made by the alpha cells of the pancreas"
prompt[stfs]=$false_prompt
# No ">That is correct! ": the sentence on why, the reason field folded in with a small letter.
outcome[stfs]="$because insulin comes from the beta cells of the islets\\."

# The generated question: which statement is the odd one out is read off the screen.
marker[permute]="hemoglobin tetramer carries up to"
offset[permute]=1
kind[permute]=permute
permute_true=(
  "A hemoglobin tetramer carries up to 4 oxygen molecules"
  "One turn of the citric acid cycle yields 3 NADH"
  "Glycolysis nets 2 ATP for each glucose"
  "Proteins are built from 20 standard amino acids"
)

# The remark shown at attempts 2 to 5, prefixed ">" on row 24.
prefix="(I'm sorry - |Unfortunately |I'm afraid )?"
no_text='NO NO NO!  ( 1[0-9]00 times NO!)?'
think="I don't think so\\.\\.\\."
remark[2]="^>((OOPS!  )?$prefix(You chose the wrong one|Wrong|Incorrect|$no_text) - Try again\\.\\.\\.|$think)\$"
remark[3]="^>(Still $prefix(not correct|Wrong|Incorrect|$no_text) - Keep trying\\.\\.\\."
remark[3]+="|Perhaps you should think longer or more clearly before answering\\.\\.\\.|$think)\$"
remark[4]="^>(That's not the correct response either\\.|You're getting pretty bad at this|$think)\$"
remark[5]="^>(This is your last chance\\.|Allow me to be the first to enlighten you on this matter\\.|$think)\$"

re_escape() { sed 's/[][\.*^$?+(){}|/]/\\&/g' <<<"$1"; }
squeeze() { tr -s ' ' | sed 's/^ //; s/ $//'; }
# Lines joined by blanks, runs of blanks squeezed: a wrapped text compared as one.
joined() { tr '\n' ' ' | squeeze; }

# The screen from the header of question N down.
region() {
  screen | awk -v h=">Question  $1" \
    '{ l[NR] = $0; if ($0 == h || index($0, h " ") == 1) s = NR }
     END { if (s) for (i = s; i <= NR; i++) print l[i] }'
}
# A question is ready for keys once its typed prompt, its T/F prompt or its whole list shows.
ready() { region "$1" | grep -qE '^ >-<( |$)|>-< Press <T>|^ 4 \) '; }
ended() { region "$1" | grep -qxF "$stars"; }
list_has() { region "$1" | grep -qE "^ $2 \) "; }
tried() { region "$1" | grep -qxF " $2 )  -"; }
# Choice K marked as tried and the remark of ATTEMPT on row 24, below the list: both drawn.
tried_with_remark() { tried "$1" "$2" && [[ $(screen_row 24) =~ ${remark[$3]} ]]; }
# The text of choice K as the list shows it now.
choice_text() { region "$1" | sed -n "s/^ $2 ) //p" | tail -1; }
# The question lines: after the header, through a prompt line or up to the list.
question_lines() {
  region "$1" | sed 1d | awk '/^ [1-6] \) / { exit } { print } /^ >-<( |$)|>-< Press <T>/ { exit }'
}
# The outcome: after the list, the typed attempt or the T/F prompt, up to the separator.
outcome_lines() {
  region "$1" | awk -v s="$stars" \
    '$0 == s { exit } { l[++n] = $0; if ($0 ~ /^ [1-6] \) |^ >-<( |$)|>-< Press <T>/) start = n }
     END { for (i = start + 1; i <= n; i++) print l[i] }'
}

total_tenths=0  # points earned, in tenths
maximum=0       # points that could have been earned
counted=0
declare -A seen
n=0

expected_header() {
  if ((maximum > 1)); then
    printf '>Question  %d           SCORE:  %d %%' "$1" $((total_tenths * 10 / maximum))
  else
    printf '>Question  %d' "$1"
  fi
}

# Which question of the fixture is on the screen.
recognise() {
  local text id
  text=$(region "$1")
  for id in "${ids[@]}"; do
    if grep -qF -- "${marker[$id]}" <<<"$text"; then
      echo "$id"
      return
    fi
  done
}

# The number of the listed choice whose text is TEXT, or of one that is not it.
number_of() {
  local k
  for k in 1 2 3 4; do [[ $(choice_text "$1" $k) == "$2" ]] && echo $k && return; done
}
other_than() {
  local k
  for k in 1 2 3 4; do
    [[ $(choice_text "$1" $k) != "$2" ]] && ! tried "$1" $k && echo $k && return
  done
}

check_prompt() {
  local q=$1 id=$2 want=$3 got
  got=$(question_lines "$q" | joined)
  [[ $got =~ ^$want$ ]] || fail "question $q ($id): question lines '$got' do not match /$want/"
}

# Wrong keys, each followed by the remark of the next attempt, then the right key.
press_choices() {
  local q=$1 id=$2 answer=$3 attempt=$4 wrong=$5 k row
  for ((; wrong > 0; wrong--)); do
    k=$(other_than "$q" "$answer")
    keys "$k"
    attempt=$((attempt + 1))
    poll tried_with_remark "$q" "$k" "$attempt" && continue
    tried "$q" "$k" || { fail "question $q ($id): wrong choice $k not marked"; return 1; }
    fail "question $q ($id): attempt $attempt remark '$(screen_row 24)'"
  done
  k=$(number_of "$q" "$answer")
  [[ -n $k ]] || { fail "question $q ($id): the right choice '$answer' is not listed"; return 1; }
  keys "$k"
  final_attempt=$attempt
}

# Plays question Q; sets the points it earns, in tenths, and the outcome it must show.
play() {
  local q=$1 id=$2 encounter=$3 variant answer wrong k
  want=${outcome[$id]:-}
  points=0
  case ${kind[$id]} in
    typed)
      check_prompt "$q" "$id" "${prompt[$id]}"
      # Variants by encounter, starting at a different one per question: typed right; typed
      # wrong and one wrong key; typed wrong and three wrong keys (remarks 3 to 5).
      variant=$(((encounter - 1 + ${offset[$id]}) % 3))
      if ((variant == 0)); then
        keys -l "$(tr '[:lower:]' '[:upper:]' <<<"${right[$id]}")"  # letter case does not matter
        keys Enter
        points=125
        return
      fi
      keys -l "xyz"
      keys Enter
      poll list_has "$q" 4 || { fail "question $q ($id): no list after a wrong typed answer"; return; }
      region "$q" | grep -qxF ">The answer is one of these:" ||
        fail "question $q ($id): no '>The answer is one of these:' above the list"
      press_choices "$q" "$id" "${right[$id]}" 2 $((variant == 1 ? 1 : 3)) || return
      points=$(((6 - final_attempt) * 25))
      ;;
    on | permute)
      answer=${right[$id]:-}
      if [[ ${kind[$id]} == permute ]]; then
        # One statement true and three false, or the other way round: the odd one is the answer.
        local trues=() falses=() text t
        for k in 1 2 3 4; do
          text=$(choice_text "$q" $k)
          for t in "${permute_true[@]}"; do [[ $text == "$t" ]] && break; done
          if [[ $text == "$t" ]]; then trues+=("$text"); else falses+=("$text"); fi
        done
        if ((${#trues[@]} == 1)); then
          answer=${trues[0]}
          check_prompt "$q" "$id" "$which is true\\?"
          want=">That is correct! $(re_escape "$answer")\\."
        elif ((${#falses[@]} == 1)); then
          answer=${falses[0]}
          check_prompt "$q" "$id" "$false_prompt"
          # The sentence folds in the stored true version of the false statement.
          local truth=${permute_true[0]} i
          for i in 0 1 2 3; do
            [[ ${answer%% [0-9]*} == "${permute_true[i]%% [0-9]*}" ]] && truth=${permute_true[i]}
          done
          want="$because (that is the false selection\\.|nOT TRUE!) .*$(re_escape "$truth")\\."
        else
          fail "question $q: generated statements, ${#trues[@]} true, ${#falses[@]} false"
          answer=$(choice_text "$q" 1)
        fi
      else
        check_prompt "$q" "$id" "${prompt[$id]}"
      fi
      wrong=$(((encounter - 1 + ${offset[$id]}) % 3 + 1))  # 1 to 3 wrong keys before the right one
      press_choices "$q" "$id" "$answer" 1 "$wrong" || return
      points=$(((5 - final_attempt) * 25))
      ;;
    tf)
      check_prompt "$q" "$id" "${prompt[$id]}"
      # One key only: the true statement is first answered wrongly, the false one rightly.
      if (((encounter - 1 + ${offset[$id]}) % 2 == 0)); then
        keys "${right[$id]}"
        points=100
      else
        [[ ${right[$id]} == T ]] && keys f || keys t
        points=0
        want=${wrong_outcome[$id]}
      fi
      ;;
  esac
}

fresh_bank() {
  rm -rf "$work/bank"
  mkdir -p "$work/bank"
  cp "$here"/quiz_terminal_choice_bank/TALVO* "$work/bank/"
}
fresh_bank
tmux_start -c "$work/bank" "$quiz"
poll has_text "$menu_line" || { fail "no menu"; finish; }
keys r
wait_text "  RANDOM QUIZ  "

start=$SECONDS
for ((n = 1; ; n++)); do
  if ! poll ready "$n"; then
    fail "question $n never became ready"
    break
  fi
  header=$(region "$n" | head -1)
  [[ $header == "$(expected_header "$n")" ]] ||
    fail "question $n: header '$header', not '$(expected_header "$n")'"
  id=$(recognise "$n")
  if [[ -z $id ]]; then
    fail "question $n: not a question of the fixture"
    break
  fi
  all_seen=1
  for i in "${ids[@]}"; do [[ -n ${seen[$i]:-} ]] || all_seen=0; done
  if ((all_seen || n > max_questions)); then
    break  # this one is left with ESC
  fi
  seen[$id]=$((${seen[$id]:-0} + 1))
  play "$n" "$id" "${seen[$id]}"
  if ! poll ended "$n"; then
    fail "question $n ($id) did not end"
    break
  fi
  got=$(outcome_lines "$n" | joined)
  [[ $got =~ ^$want$ ]] || fail "question $n ($id): outcome '$got' does not match /$want/"
  total_tenths=$((total_tenths + points))
  maximum=$((maximum + 10))
  counted=$((counted + 1))
done
for i in "${ids[@]}"; do
  [[ -n ${seen[$i]:-} ]] || echo "note: question '$i' did not come up in this run"
done
echo "played $counted questions in $((SECONDS - start)) s:$(for i in "${ids[@]}"; do printf ' %s %s' "$i" "${seen[$i]:-0}"; done)"

# The question on the screen is left uncounted: out of line input first, then ESC.
if [[ -n ${id:-} && ${kind[$id]} == typed ]] && region "$n" | grep -qE '^ >-<( |$)'; then
  keys Enter
  poll list_has "$n" 4 || fail "question $n: no list after an empty typed answer"
fi
keys Escape
wait_text "$menu_line"
keys Escape
percent=$((maximum > 0 ? total_tenths * 10 / maximum : 0))
# The score row follows the summary line; both are waited for, the frame may come in parts.
summary_shown() {
  local r
  r=$(screen | grep -n -xF ">YOU REVIEWED $counted QUESTIONS" | cut -d: -f1)
  [[ -n $r && $(screen_row $((r + 1))) == "       SCORE:  $percent %" ]]
}
if ! poll summary_shown; then
  has_text ">YOU REVIEWED $counted QUESTIONS" || fail "summary: not $counted questions"
  fail "summary: no score row '       SCORE:  $percent %' under it"
fi
keys x
wait_end
[[ $(exit_status) == 0 ]] || fail "status $(exit_status) after the summary"
check_modes_restored
wait_text ">YOU REVIEWED $counted QUESTIONS"

finish
